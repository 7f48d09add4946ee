#pragma once

#include "controls/ClickableControl.h"
#include "theme/TextStyle.h"

#include <optional>

// A bare text button in the accent colour, for light actions beside a line of text.
class TextLinkButton : public ClickableControl {
    Q_OBJECT
public:
    TextLinkButton(QString label, Action action, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label; }
    // Another look for the label than the accent default (a muted "Clear all", say).
    void setLabelStyle(const TextStyle& style);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle labelStyle() const;

    QString m_label;
    std::optional<TextStyle> m_style;
};
