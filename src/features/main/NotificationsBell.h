#pragma once

#include "controls/ClickableControl.h"

// The top bar's bell: a round button with the number of notifications on a badge that pops
// each time the number changes. No badge while there are none.
class NotificationsBell : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kSize = 34;
    static constexpr int kPopMs = 300;
    static constexpr qreal kPopScale = 1.15;

    explicit NotificationsBell(Action onClick, QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }
    bool showsBadge() const { return m_count > 0; }
    qreal badgeScale() const { return m_pop->value(); }
    QSize sizeHint() const override { return QSize(kSize + 8, kSize + 4); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
    AnimatedValue* m_pop;
};
