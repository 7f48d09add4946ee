#pragma once

#include "controls/ClickableControl.h"

#include <QColor>

// A 22-pixel colour circle to choose; the chosen one is ringed in the primary text colour.
class ColorSwatch : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kSize = 22;

    ColorSwatch(QColor color, bool chosen, Action action, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_chosen;
};
