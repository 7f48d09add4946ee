/*
 * Shows a list of items as a painted popup window. sizeHint and rowRect both stack rows by
 * rowHeight inside a margin kept for the shadow, so sizing, painting and hit testing agree, and
 * rowAt maps a point to a row through rowRect. The mouse and the arrow keys both set the hover
 * state in m_hovered. A click or Return goes through chooseRow, which closes the menu before
 * calling the caller's action with the row's value.
 */
#include "controls/PopupMenu.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kPadding = 6;
constexpr int kRowPaddingX = 10;
constexpr int kIconSize = 16;
constexpr int kIconGap = 10;
// A transparent margin on every side where the panel's shadow is painted; the widget is this much
// larger than the visible panel.
constexpr int kShadowRoom = 10;

const AppTheme& theme() {
    return AppTheme::dark();
}

TextStyle titleStyle(bool enabled) {
    const Palette& c = theme().palette;
    return theme().ui(
        13, {.color = enabled ? c.primaryText : c.muted, .height = 1.3, .weight = QFont::Medium});
}

TextStyle hintStyle() {
    return theme().ui(11, {.color = theme().palette.muted, .height = 1.3});
}

} // namespace

PopupMenu::PopupMenu(QList<PopupMenuItem> items, int minWidth, int maxWidth, ChosenAction chosen,
                     QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_items(std::move(items))
    , m_minWidth(minWidth)
    , m_maxWidth(maxWidth)
    , m_chosen(std::move(chosen)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing deletes the menu, so chooseRow copies the value and the action before closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(sizeHint());
}

// A divider is 9 high, a title-only row 34 and a row with a hint 48; sizeHint, rowRect and paint
// all rely on these.
int PopupMenu::rowHeight(const PopupMenuItem& item) const {
    if (item.divider)
        return 9;
    return item.hint.isEmpty() ? 34 : 48;
}

QSize PopupMenu::sizeHint() const {
    qreal widest = 0;
    int height = 2 * kPadding;
    for (const PopupMenuItem& item : m_items) {
        height += rowHeight(item);
        if (item.divider)
            continue;
        const qreal text = qMax(controlPaint::textWidth(titleStyle(true), item.title),
                                controlPaint::textWidth(hintStyle(), item.hint));
        widest = qMax(widest, text + (item.icon ? kIconSize + kIconGap : 0));
    }
    // Text 120 wide with an icon gives 120 + 26 + 32 = 178, which is then bounded by the minimum
    // and maximum; the shadow margin is added after the bound.
    const int width = qBound(m_minWidth, qCeil(widest) + 2 * (kPadding + kRowPaddingX), m_maxWidth);
    return QSize(width + 2 * kShadowRoom, height + 2 * kShadowRoom);
}

QRect PopupMenu::rowRect(int index) const {
    int y = kShadowRoom + kPadding;
    for (int i = 0; i < m_items.size(); ++i) {
        const int h = rowHeight(m_items[i]);
        if (i == index)
            return QRect(kShadowRoom + kPadding, y, width() - 2 * (kShadowRoom + kPadding), h);
        y += h;
    }
    // An index out of range gives an empty rectangle, which contains no point.
    return {};
}

int PopupMenu::rowAt(QPoint pos) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (rowRect(i).contains(pos))
            return i;
    return -1;
}

void PopupMenu::popup(QWidget* anchor) {
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height() + 6));
    // The 6-pixel gap below the anchor, shifted by the shadow margin, puts the visible panel's
    // left edge on the anchor's.
    move(below - QPoint(kShadowRoom, kShadowRoom));
    show();
    // Focus is needed for the arrow, Return and Escape keys.
    setFocus();
}

void PopupMenu::choose(const QString& value) {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].value == value && m_items[i].enabled && !m_items[i].divider) {
            chooseRow(i);
            return;
        }
}

void PopupMenu::chooseRow(int index) {
    if (index < 0 || index >= m_items.size() || !m_items[index].enabled)
        return;
    const QString value = m_items[index].value;
    // The value and the action are copied first, because close() with delete-on-close schedules
    // this object's deletion; the action then runs after the menu is closed.
    ChosenAction chosen = m_chosen;
    close();
    if (chosen)
        chosen(value);
}

void PopupMenu::paintEvent(QPaintEvent*) {
    const Palette& c = theme().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel =
        QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    BoxShadow{Palette::withOpacity(c.shadow, 0.45), QPointF(0, 6), 18, -2}.paint(p, panel, 12);
    controlPaint::roundedBox(p, panel, 12, c.panel, c.hairline);

    for (int i = 0; i < m_items.size(); ++i) {
        const PopupMenuItem& item = m_items[i];
        const QRect row = rowRect(i);
        if (item.divider) {
            p.setPen(QPen(c.hairline, 1));
            // Half a pixel puts the 1-pixel line on a pixel centre so it stays sharp.
            const qreal y = row.center().y() + 0.5;
            p.drawLine(QPointF(row.left() + 4, y), QPointF(row.right() - 4, y));
            continue;
        }
        // Disabled rows get no hover box even when the mouse is over them.
        if (i == m_hovered && item.enabled)
            controlPaint::roundedBox(p, row, 8, Palette::withOpacity(c.primaryText, 0.07),
                                     QColor());
        qreal x = row.left() + kRowPaddingX;
        if (item.icon) {
            const QColor iconColour = item.highlighted ? c.accent
                                      : item.enabled   ? c.secondaryText
                                                       : c.muted;
            overlayIcon::paint(
                p, QRectF(x, row.center().y() - kIconSize / 2.0 + 0.5, kIconSize, kIconSize),
                *item.icon, iconColour);
            x += kIconSize + kIconGap;
        }
        const qreal textWidth = row.right() - kRowPaddingX - x;
        const TextStyle title = titleStyle(item.enabled);
        if (item.hint.isEmpty()) {
            controlPaint::drawText(p, QRectF(x, row.top(), textWidth, row.height()),
                                   Qt::AlignLeft | Qt::AlignVCenter,
                                   controlPaint::elided(title, item.title, textWidth), title);
            continue;
        }
        const qreal titleHeight = controlPaint::lineHeight(title);
        const qreal hintHeight = controlPaint::lineHeight(hintStyle());
        const qreal top = row.top() + (row.height() - titleHeight - hintHeight) / 2;
        controlPaint::drawText(p, QRectF(x, top, textWidth, titleHeight),
                               Qt::AlignLeft | Qt::AlignVCenter,
                               controlPaint::elided(title, item.title, textWidth), title);
        controlPaint::drawText(p, QRectF(x, top + titleHeight, textWidth, hintHeight),
                               Qt::AlignLeft | Qt::AlignVCenter,
                               controlPaint::elided(hintStyle(), item.hint, textWidth),
                               hintStyle());
    }
}

void PopupMenu::mouseMoveEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (row != m_hovered) {
        m_hovered = row;
        setCursor(row >= 0 && m_items[row].enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void PopupMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A release outside the menu closes it without choosing.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    // Points off every row give -1, and dividers are disabled, so chooseRow ignores both.
    chooseRow(rowAt(event->position().toPoint()));
}

void PopupMenu::leaveEvent(QEvent*) {
    m_hovered = -1;
    update();
}

void PopupMenu::moveHover(int step) {
    const int n = m_items.size();
    for (int k = 1; k <= n; ++k) {
        // Adding n keeps the value non-negative before the modulo. With 5 rows and nothing
        // hovered, Down starts at -1 + 1 = 0 and Up at (0 - 1 + 5) % 5 = 4. From row 4, Down wraps
        // to 0. After n tries with no selectable row, the hover stays unchanged.
        const int i = ((m_hovered < 0 && step < 0 ? 0 : m_hovered) + step * k + n) % n;
        if (m_items[i].enabled && !m_items[i].divider) {
            m_hovered = i;
            update();
            return;
        }
    }
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
        moveHover(1);
        break;
    case Qt::Key_Up:
        moveHover(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Nothing hovered means -1, which chooseRow ignores.
        chooseRow(m_hovered);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
