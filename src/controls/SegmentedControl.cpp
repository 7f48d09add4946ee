/*
 * Draws a row of labelled segments in a rounded box and reports choices through the change
 * callback without selecting anything itself; the shown selection moves only through setSelected.
 * Segment geometry is recomputed from label widths on every query, so it follows label and font
 * changes. One AnimatedValue holds a fractional segment index that paintEvent interpolates to
 * slide the accent highlight. Hovered and pressed indices drive mouse feedback, and Left and Right
 * step the choice.
 */
#include "controls/SegmentedControl.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kBoxPad = 3;
constexpr int kSegPadX = 14;
constexpr int kSegPadY = 6;
constexpr qreal kBoxRadius = 10;
constexpr qreal kSegRadius = 8;

// Selected segments use ink in demibold, the others secondary text in the regular weight.
TextStyle segmentStyle(bool selected) {
    const AppTheme& t = AppTheme::dark();
    return selected ? t.ui(13, {.color = t.palette.ink, .weight = QFont::DemiBold})
                    : t.ui(13, {.color = t.palette.secondaryText});
}
} // namespace

SegmentedControl::SegmentedControl(QStringList values, QStringList labels, QString selected,
                                   ChangeAction change, QWidget* parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_labels(std::move(labels))
    , m_selected(std::move(selected))
    , m_change(std::move(change))
    , m_highlight(new AnimatedValue(this, 160, QEasingCurve::OutCubic, 0)) {
    // A selected value not among the values starts the highlight at segment 0; it is only drawn
    // once a listed value is selected.
    m_highlight->jumpTo(qMax(0, selectedIndex()));
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QString SegmentedControl::labelAt(int index) const {
    if (index < 0 || index >= m_values.size())
        return {};
    // Labels are matched by index, so a shorter label list leaves the trailing segments showing
    // their values.
    return index < m_labels.size() ? m_labels.at(index) : m_values.at(index);
}

void SegmentedControl::setSelected(const QString& value) {
    if (value == m_selected)
        return;
    // Captured before the change, since selectedIndex reads m_selected.
    const bool hadSelection = selectedIndex() >= 0;
    m_selected = value;
    const int index = selectedIndex();
    // A value outside the list hides the highlight; its animated position stays where it was.
    if (index < 0) {
        update();
        return;
    }
    // Slide from the old segment; appear in place when nothing was selected before.
    if (hadSelection)
        m_highlight->animateTo(index);
    else
        m_highlight->jumpTo(index);
    update();
}

int SegmentedControl::selectedIndex() const {
    // -1 when absent; with duplicate values the first one wins.
    return m_values.indexOf(m_selected);
}

QList<qreal> SegmentedControl::segmentWidths() const {
    // The selected weight is the wider; measuring in it keeps segments still when selection moves.
    const TextStyle style = segmentStyle(true);
    QList<qreal> widths;
    for (int i = 0; i < m_values.size(); ++i)
        widths.append(qCeil(controlPaint::textWidth(style, labelAt(i))) + 2 * kSegPadX);
    return widths;
}

QRectF SegmentedControl::segmentBox(int index) const {
    const QList<qreal> widths = segmentWidths();
    if (index < 0 || index >= widths.size())
        return {};
    qreal x = kBoxPad;
    for (int i = 0; i < index; ++i)
        x += widths.at(i);
    // Segments sit edge to edge from the left padding and fill the height inside the box padding.
    return QRectF(x, kBoxPad, widths.at(index), height() - 2 * kBoxPad);
}

QRect SegmentedControl::segmentRect(int index) const {
    return segmentBox(index).toRect();
}

// -1 for points in the box padding or past the last segment.
int SegmentedControl::segmentAt(QPointF pos) const {
    for (int i = 0; i < m_values.size(); ++i)
        if (segmentBox(i).contains(pos))
            return i;
    return -1;
}

QSize SegmentedControl::sizeHint() const {
    qreal width = 2 * kBoxPad;
    for (qreal w : segmentWidths())
        width += w;
    const int line = qCeil(controlPaint::lineHeight(segmentStyle(true)));
    // Two segments of 69 and 80 give 6 + 149 = 155 px wide; the height is one line plus 12 and 6
    // px of padding.
    return QSize(qCeil(width), line + 2 * kSegPadY + 2 * kBoxPad);
}

void SegmentedControl::choose(int index) {
    // Only reports the value; the caller must call setSelected for the look to change.
    if (index >= 0 && index < m_values.size() && m_change)
        m_change(m_values.at(index));
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    controlPaint::roundedBox(p, rect(), kBoxRadius, Palette::withOpacity(pal.background, 0.6),
                             pal.hairline);

    const int selected = selectedIndex();
    // Hover wash only for segments other than the selected one, which already has the accent.
    if (m_hovered >= 0 && m_hovered != selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::withOpacity(pal.primaryText, 0.05));
        p.drawRoundedRect(segmentBox(m_hovered), kSegRadius, kSegRadius);
    }
    if (selected >= 0) {
        // The highlight slides between neighbours: interpolate the two boxes around it.
        const qreal at = m_highlight->value();
        // At 1.4 this gives lo 1, hi 2 and f 0.4, so the box lies 40 % of the way from segment 1
        // to segment 2. On the last segment hi clamps to lo and the box is that segment.
        const int lo = qBound(0, qFloor(at), int(m_values.size()) - 1);
        const int hi = qBound(0, lo + 1, int(m_values.size()) - 1);
        const qreal f = at - lo;
        const QRectF a = segmentBox(lo), b = segmentBox(hi);
        const QRectF box(a.left() + (b.left() - a.left()) * f, a.top(),
                         a.width() + (b.width() - a.width()) * f, a.height());
        p.setPen(Qt::NoPen);
        p.setBrush(pal.accent);
        p.drawRoundedRect(box, kSegRadius, kSegRadius);
    }
    for (int i = 0; i < m_values.size(); ++i) {
        const bool isSelected = i == selected;
        TextStyle style = segmentStyle(isSelected);
        // At rest the selected style is used as is.
        if (isSelected && m_highlight->isRunning()) {
            // Fade the ink in as the highlight arrives.
            const qreal closeness = qMax(0.0, 1.0 - qAbs(m_highlight->value() - i));
            style.color = Palette::mix(pal.secondaryText, pal.ink, closeness);
        }
        controlPaint::drawText(p, segmentBox(i), Qt::AlignCenter, labelAt(i), style);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // -1 when the press lands outside every segment, which later blocks a choice.
    m_pressed = segmentAt(event->position());
    event->accept();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int index = segmentAt(event->position());
    // A choice needs press and release on the same segment, so dragging off cancels it.
    const bool same = index >= 0 && index == m_pressed;
    m_pressed = -1;
    event->accept();
    if (same)
        choose(index);
}

void SegmentedControl::mouseMoveEvent(QMouseEvent* event) {
    const int index = segmentAt(event->position());
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SegmentedControl::leaveEvent(QEvent* event) {
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    const int current = selectedIndex();
    // With no selection current is -1: Left does nothing and Right chooses the first segment. At
    // either end the key falls through to QWidget.
    if (event->key() == Qt::Key_Left && current > 0) {
        choose(current - 1);
        return;
    }
    if (event->key() == Qt::Key_Right && current + 1 < m_values.size()) {
        choose(current + 1);
        return;
    }
    QWidget::keyPressEvent(event);
}
