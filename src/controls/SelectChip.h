#pragma once

#include "controls/ClickableControl.h"

#include <QColor>
#include <QRectF>

// A rounded choice chip. The caller decides what selection means and sets it back.
class SelectChip : public ClickableControl {
    Q_OBJECT
public:
    // Paints a leading icon into the square in the colour given (the label's colour).
    using IconPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

    SelectChip(QString label, bool selected, Action action, QString icon = {},
               QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setLabel(const QString& label);
    // A painted leading icon instead of a text one.
    void setIconPainter(IconPainter painter);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_icon;
    IconPainter m_iconPainter;
    bool m_selected;
    AnimatedValue* m_selection;
};
