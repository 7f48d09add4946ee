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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    int m_height;
};
