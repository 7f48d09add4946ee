#include "features/main/FlowingPathsPanel.h"

#include "controls/AnimatedValue.h"
#include "controls/LogoMark.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QPainterPath>

const QString FlowingPathsPanel::kTagline =
    QStringLiteral("Point at what's wrong.\nGet the exact prompt to fix it.");

namespace {

constexpr int kMargin = 40;

} // namespace

FlowingPathsPanel::FlowingPathsPanel(QWidget* parent)
    : QWidget(parent)
    , m_cycle(new AnimatedValue(this, AnimatedValue::Motion{kCycleMs, QEasingCurve::Linear, -1})) {
    setObjectName(QStringLiteral("FlowingPathsPanel"));
    connect(m_cycle, &AnimatedValue::changed, this, [this] { update(); });
}

qreal FlowingPathsPanel::phase() const {
    if (!AnimatedValue::moves())
        return kStillPhase;
    return m_cycle->isRunning() ? m_cycle->value() : 0.0;
}

bool FlowingPathsPanel::isAnimating() const {
    return m_cycle->isRunning();
}

void FlowingPathsPanel::showEvent(QShowEvent*) {
    if (!isAnimating())
        m_cycle->run(0, 1);
}

void FlowingPathsPanel::hideEvent(QHideEvent*) {
    m_cycle->stop();
}

void FlowingPathsPanel::paintCurves(QPainter& p, qreal phase) const {
    const Palette& pal = AppTheme::dark().palette;
    const qreal w = width();
    const qreal h = height();
    for (int i = 0; i < kCurves; ++i) {
        const qreal t = qreal(i) / (kCurves - 1);
        // Each curve enters a little lower on the left and leaves a little further right at
        // the bottom, bending the other way from its neighbour's start.
        QPainterPath path;
        path.moveTo(-0.1 * w, h * (-0.1 + 0.45 * t));
        path.cubicTo(w * (0.25 + 0.1 * t), h * (0.05 + 0.3 * t), w * (0.35 - 0.1 * t),
                     h * (0.65 + 0.2 * t), w * (1.1), h * (0.55 + 0.55 * t));
        const qreal length = path.length();
        const qreal width = 0.5 + 0.05 * i;
        QColor colour = Palette::mix(pal.sand, pal.accent, t);
        colour.setAlphaF(float(0.08 + 0.4 * t));
        QPen pen(colour, width);
        pen.setCapStyle(Qt::FlatCap);
        // A dash of 55 % of the length and a gap of the rest, slid along by the phase; the
        // pattern counts in pen widths.
        const qreal unit = length / width;
        pen.setDashPattern({kVisibleShare * unit, (1 - kVisibleShare) * unit});
        pen.setDashOffset(unit * (1 - phase) + unit * t * 0.37);
        p.setPen(pen);
        p.drawPath(path);
    }
}

void FlowingPathsPanel::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // From the window's own background at the top left, darkening under the curves.
    QLinearGradient backdrop(0, 0, width(), height());
    backdrop.setColorAt(0, pal.background);
    backdrop.setColorAt(1, pal.nightfall);
    p.fillRect(rect(), backdrop);
    paintCurves(p, phase());

    LogoMark::paint(p, QRectF(kMargin, kMargin, 28, 28));
    const TextStyle name = theme.display(18, QFont::DemiBold, pal.primaryText);
    p.setFont(name.font());
    p.setPen(name.color);
    p.drawText(QRectF(kMargin + 38, kMargin, 300, 28), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Vellaro"));

    TextStyle tagline = theme.display(34, QFont::Medium, pal.primaryText);
    QFont taglineFont = tagline.font();
    taglineFont.setItalic(true);
    p.setFont(taglineFont);
    const QRectF taglineBox(kMargin, 0, width() - 2 * kMargin, height() - kMargin - 34);
    p.drawText(taglineBox, Qt::AlignBottom | Qt::AlignLeft | Qt::TextWordWrap, kTagline);
    const TextStyle small = theme.ui(12, {.color = pal.muted});
    p.setFont(small.font());
    p.setPen(small.color);
    p.drawText(QRectF(kMargin, height() - kMargin - 18, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Vellaro"));
}
