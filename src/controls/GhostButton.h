#pragma once

#include "controls/ClickableControl.h"

// The secondary button: outlined with a hairline, label in secondary text.
class GhostButton : public ClickableControl {
    Q_OBJECT
public:
    GhostButton(QString label, Action action, int height = 44, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label; }
    QSize sizeHint() const override;
    // The outlined face: the contents rectangle, so that margins can line it up with a
    // neighbour that keeps room around its face (a GradientButton's glow).
    QRectF buttonRect() const { return QRectF(contentsRect()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    int m_height;
};
