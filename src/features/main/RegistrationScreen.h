#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AuthField;
class AuthService;
class ClickableControl;
class FlowingPathsPanel;
class GradientButton;
class PaintedText;

// The first stage whenever nobody is signed in: one form that registers a local account or
// signs in to one, beside the decorative panel. The fields keep their text across a switch
// of mode.
class RegistrationScreen : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        AuthService& auth;
        // The main flow's next step, run once an account is signed in.
        std::function<void()> onAuthenticated;
    };

    static const QString kSaveFailed;
    static const QString kBusyLabel;

    explicit RegistrationScreen(Inputs inputs, QWidget* parent = nullptr);
    ~RegistrationScreen() override;

    bool signInMode() const { return m_signInMode; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }

    QString title() const;
    QString subtitle() const;
    QString primaryLabel() const;
    QString modeLinkText() const;

    AuthField* fullNameField() const { return m_fullName; }
    AuthField* emailField() const { return m_email; }
    AuthField* passwordField() const { return m_password; }
    AuthField* confirmField() const { return m_confirm; }
    GradientButton* primaryButton() const { return m_primary; }
    ClickableControl* modeLink() const { return m_modeLink; }
    QList<ClickableControl*> continueButtons() const { return m_continue; }
    FlowingPathsPanel* decorativePanel() const { return m_panel; }

    void toggleMode();
    QCoro::Task<> submit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    Inputs m_inputs;
    bool m_signInMode = false;
    bool m_busy = false;
    std::optional<QString> m_error;

    FlowingPathsPanel* m_panel;
    PaintedText* m_title;
    PaintedText* m_subtitle;
    QList<ClickableControl*> m_continue;
    AuthField* m_fullName;
    AuthField* m_email;
    AuthField* m_password;
    AuthField* m_confirm;
    PaintedText* m_errorText;
    GradientButton* m_primary;
    ClickableControl* m_modeLink;
};
