#pragma once

#include <QWidget>

#include <functional>

class PaintedText;
class GradientButton;
class GhostButtonSmall;

// The one-time question before a picture of the screen goes with a request, over the
// composer: "Allow" or "Not now".
class ScreenConsentPrompt : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 460;
    static const QString kQuestion;

    ScreenConsentPrompt(std::function<void()> onAllow, std::function<void()> onDecline,
                        QWidget* parent = nullptr);

    GradientButton* allowButton() const { return m_allow; }
    GhostButtonSmall* declineButton() const { return m_decline; }
    QString question() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PaintedText* m_text;
    GradientButton* m_allow;
    GhostButtonSmall* m_decline;
};
