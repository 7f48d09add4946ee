/*
 * Paints a fixed-height pill with a muted icon and one line of secondary text, elided to whatever
 * width the layout grants; the full text is also the tooltip. Its size policy lets layouts shrink
 * it from the text's natural width down to a minimum that leaves 24 pixels for text.
 */
#include "features/main/MetricPill.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kHeight = 26;
constexpr int kPadX = 10;
constexpr int kIcon = 13;
constexpr int kGap = 6;

TextStyle textStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(11.5, {.color = t.palette.secondaryText});
}
} // namespace

MetricPill::MetricPill(OverlayIcon icon, QString text, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_text(std::move(text)) {
    // Maximum horizontally: never wider than sizeHint, but it may shrink down to minimumSizeHint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setToolTip(m_text);
}

QSize MetricPill::sizeHint() const {
    // For a text 50.3 pixels wide: 20 + 13 + 6 + 50.3 + 1 = 90.3, rounded up to 91. The extra
    // pixel keeps rounding from eliding text that fits.
    return QSize(qCeil(2 * kPadX + kIcon + kGap + controlPaint::textWidth(textStyle(), m_text) + 1),
                 kHeight);
}

QSize MetricPill::minimumSizeHint() const {
    // Comes to 63 pixels: padding, icon and gap plus room for a few characters.
    return QSize(2 * kPadX + kIcon + kGap + 24, kHeight);
}

void MetricPill::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    controlPaint::roundedBox(p, box, box.height() / 2, Palette::withOpacity(pal.background, 0.45),
                             pal.hairline);
    overlayIcon::paint(p, QRectF(kPadX, (height() - kIcon) / 2.0, kIcon, kIcon), m_icon, pal.muted);
    // The text area starts at x 29 and ends at the right padding.
    const QRectF text(kPadX + kIcon + kGap, 0, width() - 2 * kPadX - kIcon - kGap, height());
    controlPaint::drawText(p, text, Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(textStyle(), m_text, text.width()), textStyle());
}
