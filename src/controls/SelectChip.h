#pragma once

#include "controls/ClickableControl.h"

// A rounded choice chip. The caller decides what selection means and sets it back.
class SelectChip : public ClickableControl {
    Q_OBJECT
public:
    SelectChip(QString label, bool selected, Action action, QString icon = {},
               QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_icon;
    bool m_selected;
    AnimatedValue* m_selection;
};
