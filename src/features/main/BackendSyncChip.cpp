/*
 * Draws a pill whose label, icon and colour come from the sync mode. setState picks all three,
 * fixes the width to the size hint and repaints. Any mode other than cloudReady shows as
 * local-first.
 */
#include "features/main/BackendSyncChip.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kHeight = 24;
constexpr int kPadX = 9;
constexpr int kIcon = 13;
constexpr int kGap = 5;

TextStyle labelStyle(const QColor& color) {
    return AppTheme::dark().ui(11, {.color = color, .weight = QFont::Medium});
}
} // namespace

BackendSyncChip::BackendSyncChip(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    // Applying a default state here gives a fresh chip a label and a width before anyone calls
    // setState.
    setState(BackendSyncState());
}

void BackendSyncChip::setState(const BackendSyncState& state) {
    const Palette& pal = AppTheme::dark().palette;
    if (state.mode == BackendSyncMode::cloudReady) {
        m_label = QStringLiteral("Cloud-ready");
        m_icon = OverlayIcon::cloudSync;
        m_color = pal.warning;
        // A cloud-ready chip has an empty tooltip when the state carries no message.
        setToolTip(state.message.value_or(QString()));
    } else {
        m_label = QStringLiteral("Local-first");
        m_icon = OverlayIcon::storage;
        m_color = pal.muted;
        // A missing or empty message falls back to the local-only description.
        setToolTip(state.message && !state.message->isEmpty()
                       ? *state.message
                       : backendSyncMode::description(BackendSyncMode::localOnly));
    }
    setFixedWidth(sizeHint().width());
    update();
}

QSize BackendSyncChip::sizeHint() const {
    const qreal text = controlPaint::textWidth(labelStyle(m_color), m_label);
    // The width adds padding on both sides, the icon, the gap, the text and 1 px, then rounds up.
    // With text 60.3 px wide, the total is 18+13+5+60.3+1 = 97.3, which rounds to 98.
    return QSize(qCeil(2 * kPadX + kIcon + kGap + text + 1), kHeight);
}

void BackendSyncChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1 px border on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    controlPaint::roundedBox(p, box, box.height() / 2, Palette::withOpacity(m_color, 0.1),
                             Palette::withOpacity(m_color, 0.35));
    // The icon is centred vertically: (24-13)/2 gives a top of 5.5.
    overlayIcon::paint(p, QRectF(kPadX, (height() - kIcon) / 2.0, kIcon, kIcon), m_icon, m_color);
    controlPaint::drawText(p, QRectF(kPadX + kIcon + kGap, 0, width(), height()),
                           Qt::AlignLeft | Qt::AlignVCenter, m_label, labelStyle(m_color));
}
