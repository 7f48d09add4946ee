#pragma once

#include "controls/ClickableControl.h"

// The user's round avatar in the top bar: their colour and initials.
class ProfileAvatar : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kSize = 34;

    // `size` is the circle's diameter; the initials grow with it.
    explicit ProfileAvatar(Action onClick, int size = kSize, QWidget* parent = nullptr);
    void setAvatar(QColor color, QString initials);
    const QString& initials() const { return m_initials; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_initials;
};
