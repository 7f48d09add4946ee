#pragma once

#include "controls/ClickableControl.h"

// The composer's round send button: accent with an arrow while there is text, light with a
// microphone while the field is empty.
class SendButton : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kSize = 40;

    explicit SendButton(Action onSend, QWidget* parent = nullptr);

    void setHasText(bool hasText);
    bool hasText() const { return m_hasText; }
    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hasText = false;
};
