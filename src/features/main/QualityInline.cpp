/*
 * Draws one status line: a small dot in the status colour, then text elided to fit the width.
 * setQuality chooses the look and the text and asks for a repaint, and paintEvent reads only those
 * two members, so what is drawn always matches the last setQuality call.
 */
#include "features/main/QualityInline.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr qreal kDot = 6;
constexpr qreal kGap = 6;
} // namespace

QualityInline::QualityInline(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An empty summary counts as missing, so ("warning", "") shows the look's own label, "needs
// review", rather than a bare dot.
void QualityInline::setQuality(const std::optional<QString>& status,
                               const std::optional<QString>& summary) {
    m_look = QualityStatusLook::of(status);
    m_text = summary && !summary->isEmpty() ? *summary : m_look.label;
    update();
}

void QualityInline::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    const TextStyle style = t.ui(11, {.color = t.palette.secondaryText});
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_look.color);
    // The dot is centred vertically: at the fixed height of 16 it spans y 5 to 11.
    p.drawEllipse(QRectF(0, (height() - kDot) / 2.0, kDot, kDot));
    // The text starts 12 pixels in (dot plus gap) and is elided to the width left, so a 200-pixel
    // widget gives it 188 pixels.
    const QRectF box(kDot + kGap, 0, width() - kDot - kGap, height());
    controlPaint::drawText(p, box, Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(style, m_text, box.width()), style);
}
