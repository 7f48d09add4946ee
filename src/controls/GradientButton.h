#pragma once

#include "controls/ClickableControl.h"

// The primary call to action: accent gradient with a glow, a label and an optional hint.
// The widget keeps room around the button for its glow; the button itself is `height` tall.
class GradientButton : public ClickableControl {
    Q_OBJECT
public:
    GradientButton(QString label, Action action, QString hint = {}, bool enabled = true,
                   int height = 48, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setHint(const QString& hint);
    void setButtonEnabled(bool enabled);
    bool isActive() const override;

    QString label() const { return m_label; }
    QString hint() const { return m_hint; }
    // The button's own box inside the widget.
    QRectF buttonRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_hint;
    bool m_enabled;
    int m_height;
};
