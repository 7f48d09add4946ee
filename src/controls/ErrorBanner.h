#pragma once

#include "controls/ClickableControl.h"

class PaintedText;

// The message of a failed analysis over the bottom of the overlay; a click dismisses it.
class ErrorBanner : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 420;

    ErrorBanner(QString message, Action onDismiss, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PaintedText* m_text;
};
