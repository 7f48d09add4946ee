#pragma once

#include "models/UserProfile.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class DotPagination;
class GhostButton;
class GradientButton;
class HotkeyCapture;
class KeycapBadge;
class QHBoxLayout;
class QVBoxLayout;
class SegmentedControl;
class SelectChip;

// The first-run questionnaire in three steps: welcome, the analysis hotkey, four questions.
// Only the hotkey is stored on the way (at once, when captured); the answers become the
// profile handed to the completion action at the end.
class OnboardingFlow : public QWidget {
    Q_OBJECT
public:
    // What became of a chosen hotkey: the combination in force afterwards, and why the chosen
    // one is not, when it is not.
    struct HotkeyOutcome {
        QString active;
        std::optional<QString> problem;
    };
    struct Actions {
        // Stores and registers the combination at once.
        std::function<QCoro::Task<HotkeyOutcome>(QString)> hotkeyChosen;
        std::function<QCoro::Task<>(UserProfile)> complete;
    };

    static constexpr int kFadeMs = 300;
    // The tools offered, in the order shown.
    static const QStringList kTools;

    explicit OnboardingFlow(Actions actions, QWidget* parent = nullptr);
    ~OnboardingFlow() override;

    int step() const { return m_step; }
    const QString& hotkey() const { return m_hotkey; }
    bool capturing() const { return m_capturing; }
    std::optional<ExperienceLevel> experience() const { return m_experience; }
    const QStringList& tools() const { return m_tools; }
    std::optional<ProjectFocus> focus() const { return m_focus; }
    ToneLevel tone() const { return m_tone; }
    bool canFinish() const;

    // The user's actions.
    void goToStep(int step);
    void startCapture();
    void captured(const QString& combination);
    void chooseExperience(ExperienceLevel level);
    void toggleTool(const QString& tool);
    void chooseFocus(ProjectFocus focus);
    void chooseTone(ToneLevel tone);
    QCoro::Task<> finish();

    // What the current step shows.
    GradientButton* primaryButton() const { return m_primary; }
    GhostButton* backButton() const { return m_back; }
    GhostButton* changeHotkeyButton() const { return m_change; }
    HotkeyCapture* hotkeyCapture() const { return m_capture; }
    KeycapBadge* keycaps() const { return m_keycaps; }
    // Why the hotkey last chosen is not in use; none when it is.
    const std::optional<QString>& hotkeyProblem() const { return m_hotkeyProblem; }
    SegmentedControl* toneControl() const { return m_toneControl; }
    DotPagination* pagination() const { return m_dots; }
    // The chip of a choice on the questions step, by its label; none on other steps.
    SelectChip* chip(const QString& label) const;
    // The right column's illustration.
    QWidget* illustration() const { return m_illustration; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild(bool fade);
    void focusStep();
    QWidget* buildWelcome();
    QWidget* buildHotkey();
    QWidget* buildQuestions();
    void refreshChoices();

    QCoro::Task<> useHotkey(QString combination);

    Actions m_actions;
    int m_step = 0;
    QString m_hotkey;
    std::optional<QString> m_hotkeyProblem;
    bool m_capturing = false;
    std::optional<ExperienceLevel> m_experience;
    QStringList m_tools;
    std::optional<ProjectFocus> m_focus;
    ToneLevel m_tone = ToneLevel::explained;
    bool m_finishing = false;

    QWidget* m_left;
    QVBoxLayout* m_contentLayout;
    QWidget* m_content = nullptr;
    DotPagination* m_dots;
    QVBoxLayout* m_rightLayout;
    QWidget* m_illustration = nullptr;
    GradientButton* m_primary = nullptr;
    GhostButton* m_back = nullptr;
    GhostButton* m_change = nullptr;
    HotkeyCapture* m_capture = nullptr;
    KeycapBadge* m_keycaps = nullptr;
    SegmentedControl* m_toneControl = nullptr;
};
