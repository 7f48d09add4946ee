/*
 * Paints a stylised result window that keeps no layout state. A running y stacks, top to bottom,
 * the window dots, an accent "Improved Prompt" heading over three placeholder bars, a warning
 * "Issues Found" heading over two fainter bars, and a gradient "Copy & Insert" button. When
 * constructed checked, a success badge with a check also sits on the frame's top-right corner.
 */
#include "features/main/FramedPreview.h"

#include "controls/OverlayIcon.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {

// Stands in for a line of text: an 8-pixel-high bar whose radius of 4 (half the height) fully
// rounds its ends.
void drawBar(QPainter& p, qreal x, qreal y, qreal width, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(x, y, width, 8), 4, 4);
}

// All of the preview's labels use 11-point demibold UI text in the colour passed in.
void drawLabel(QPainter& p, const QRectF& box, const QString& text, const QColor& colour,
               int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    const TextStyle style = AppTheme::dark().ui(11, {.color = colour, .weight = QFont::DemiBold});
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(box, flags, text);
}

} // namespace

FramedPreview::FramedPreview(bool checked, QWidget* parent)
    : QWidget(parent)
    , m_checked(checked) {
    setMinimumSize(260, 250);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FramedPreview::sizeHint() const {
    return QSize(380, 250);
}

void FramedPreview::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Room on the top right for the badge that overlaps the corner.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 12.5, -12.5, -0.5);
    p.setPen(QPen(pal.hairline, 1));
    p.setBrush(pal.field);
    p.drawRoundedRect(frame, 16, 16);

    const qreal left = frame.left() + 20;
    const qreal inner = frame.width() - 40;
    qreal y = frame.top() + 18;
    const QColor dots[] = {pal.windowClose, pal.windowMinimise, pal.windowZoom};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QRectF(left + i * 16, y, 10, 10));
    }
    y += 26;
    drawLabel(p, QRectF(left, y, inner, 16), QStringLiteral("Improved Prompt"), pal.accent);
    y += 24;
    // Bar widths are shares of the inner width. At the 380 hint the frame is 367 wide and the
    // inner width is 327, so these bars run about 301, 320 and 229 pixels.
    for (qreal share : {0.92, 0.98, 0.70}) {
        drawBar(p, left, y, inner * share, Palette::withOpacity(pal.muted, 0.25));
        y += 14;
    }
    y += 10;
    drawLabel(p, QRectF(left, y, inner, 16), QStringLiteral("Issues Found"), pal.warning);
    y += 24;
    for (qreal share : {0.85, 0.60}) {
        drawBar(p, left, y, inner * share, Palette::withOpacity(pal.muted, 0.18));
        y += 14;
    }
    y += 10;
    const QRectF copy(left, y, inner, 30);
    QLinearGradient gradient(copy.topLeft(), copy.topRight());
    gradient.setStops(theme.accentGradient());
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(copy, 8, 8);
    drawLabel(p, copy, QStringLiteral("Copy & Insert"), pal.ink, Qt::AlignCenter);

    if (m_checked) {
        // The badge is centred on the frame's top-right corner, so half of the 24-pixel circle
        // reaches into the 12 pixels that the frame's inset leaves free.
        const QRectF badge(frame.right() - 12, frame.top() - 12, 24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(pal.success);
        p.drawEllipse(badge);
        overlayIcon::paint(p, badge.adjusted(5, 5, -5, -5), OverlayIcon::check, pal.light);
    }
}
