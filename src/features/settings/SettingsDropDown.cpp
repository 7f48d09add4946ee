/*
 * Shows the label of the selected value in a rounded box with a chevron. A click opens a fresh
 * popup menu listing every value, with the selected one highlighted and checked. The picked value
 * goes through choose to the change callback. choose never touches m_selected itself, so the shown
 * value only moves when setSelected is called.
 */
#include "features/settings/SettingsDropDown.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "controls/PopupMenu.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
TextStyle labelStyle() {
    return AppTheme::dark().ui(13, {.color = AppTheme::dark().palette.primaryText});
}
} // namespace

SettingsDropDown::SettingsDropDown(QStringList values, QStringList labels, QString selected,
                                   ChangeAction change, QWidget* parent)
    : ClickableControl(parent)
    , m_values(std::move(values))
    , m_labels(std::move(labels))
    , m_selected(std::move(selected))
    , m_change(std::move(change)) {
    setAction([] {});
    setAccessibleName(selectedLabel());
    setFixedHeight(34);
}

void SettingsDropDown::setSelected(const QString& value) {
    // Setting the current value again returns early, skipping the accessible-name update and
    // repaint.
    if (value == m_selected)
        return;
    m_selected = value;
    setAccessibleName(selectedLabel());
    update();
}

QString SettingsDropDown::selectedLabel() const {
    // A value not in the list shows as itself, and so does a value whose index has no label; e.g.
    // values {a, b}, labels {A}, selected b shows b.
    const int i = m_values.indexOf(m_selected);
    return i < 0 ? m_selected : m_labels.value(i, m_selected);
}

void SettingsDropDown::choose(const QString& value) {
    // Unknown values and a missing callback are both ignored, so the callback only ever sees
    // listed values.
    if (m_values.contains(value) && m_change)
        m_change(value);
}

QSize SettingsDropDown::sizeHint() const {
    qreal widest = 0;
    for (const QString& l : m_labels)
        widest = std::max(widest, controlPaint::textWidth(labelStyle(), l));
    // Widest label plus 48 pixels of insets and chevron room: a 100-pixel label gives a 148 by 34
    // hint.
    return QSize(int(widest) + 14 + 8 + 14 + 12, 34);
}

void SettingsDropDown::activate() {
    QList<PopupMenuItem> items;
    for (int i = 0; i < m_values.size(); ++i) {
        PopupMenuItem item;
        item.value = m_values[i];
        item.title = m_labels.value(i, m_values[i]);
        // Highlight and check mark go only to the entry equal to the current selection.
        item.highlighted = m_values[i] == m_selected;
        if (item.highlighted)
            item.icon = OverlayIcon::check;
        items << item;
    }
    auto* menu = new PopupMenu(
        items, width(), 260, [this](const QString& v) { choose(v); }, this);
    // The menu is parented to the drop-down and deleted when it closes, so each click builds a new
    // one from the current values.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(this);
}

void SettingsDropDown::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Hover blends the field colour toward the panel colour by hoverAmount.
    controlPaint::roundedBox(p, box, 10,
                             Palette::mix(t.palette.field, t.palette.panel, hoverAmount()),
                             t.palette.hairline);
    // The text rect stops 30 pixels short of the right edge, leaving room for the 14-pixel chevron
    // placed 26 pixels in and centred vertically.
    controlPaint::drawText(p, box.adjusted(14, 0, -30, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           selectedLabel(), labelStyle());
    overlayIcon::paint(p, QRectF(width() - 26, (height() - 14) / 2.0, 14, 14),
                       OverlayIcon::chevronDown, t.palette.secondaryText);
}
