#pragma once

#include "controls/ClickableControl.h"

// Opens and closes the advanced controls: a turning arrow, a tune icon and the number of
// active choices as a badge.
class AdvancedToggle : public ClickableControl {
    Q_OBJECT
public:
    AdvancedToggle(Action onToggle, QWidget* parent = nullptr);

    void setState(bool open, int activeCount);
    bool isOpen() const { return m_open; }
    int activeCount() const { return m_count; }
    // The badge text, empty when no badge shows.
    QString badgeText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_open = false;
    int m_count = 0;
    AnimatedValue* m_turn;
};
