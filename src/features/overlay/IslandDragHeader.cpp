/*
 * Paints the composer's header: a tinted rounded badge holding a code-bracket icon, then the word
 * in bold display type followed by a dot in accent colour. The constructor creates a square close
 * button that runs onClose, and each paint pins it to the right edge. The header only sets the
 * move cursor; it handles no mouse events here.
 */
#include "features/overlay/IslandDragHeader.h"

#include "controls/ControlPaint.h"
#include "controls/IconButton.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kBadge = 18;
} // namespace

IslandDragHeader::IslandDragHeader(std::function<void()> onClose, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    setCursor(Qt::SizeAllCursor);
    // The close button is a kHeight square, so it fills the header's full height.
    m_close = new IconButton(OverlayIcon::cross, kHeight, QStringLiteral("Close (Esc)"),
                             std::move(onClose), false, this);
}

void IslandDragHeader::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& c = theme.palette;
    // Moving the button on every paint keeps it at the right edge after any width change, without
    // a resize handler.
    m_close->move(width() - m_close->width(), 0);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(0, 0, kBadge, kBadge);
    controlPaint::roundedBox(p, badge, 5, Palette::withOpacity(c.accent, 0.18),
                             Palette::withOpacity(c.accent, 0.45));
    overlayIcon::paint(p, badge.adjusted(3, 3, -3, -3), OverlayIcon::codeBracket, c.accent);
    const TextStyle logo = theme.display(13, QFont::Bold, c.primaryText);
    const QString word = QStringLiteral("vellaro");
    // The word starts 8 pixels after the 18-pixel badge, at x 26.
    const qreal x = kBadge + 8;
    const qreal w = controlPaint::textWidth(logo, word);
    controlPaint::drawText(p, QRectF(x, 0, w + 1, kHeight), Qt::AlignLeft | Qt::AlignVCenter, word,
                           logo);
    // The dot is placed right after the measured word width so it touches the last letter in the
    // accent colour.
    controlPaint::drawText(p, QRectF(x + w, 0, 12, kHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("."), logo.withColor(c.accent));
}
