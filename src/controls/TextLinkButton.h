#pragma once

#include "controls/ClickableControl.h"

// A bare text button in the accent colour, for light actions beside a line of text.
class TextLinkButton : public ClickableControl {
    Q_OBJECT
public:
    TextLinkButton(QString label, Action action, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};
