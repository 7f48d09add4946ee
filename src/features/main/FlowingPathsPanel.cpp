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
    if (m_painted)
        return;
    // Shown before it is first painted, while the window maps: the backdrop and the curves of
    // the first frame are drawn meanwhile on a worker.
    const qreal at = phase();
    m_firstFramePhase = at;
    m_firstFrame.prepare(*this,
                         [at](QPainter& p, const QSizeF& size) { paintBackground(p, size, at); });
}

void FlowingPathsPanel::hideEvent(QHideEvent*) {
    m_cycle->stop();
}

void FlowingPathsPanel::paintCurves(QPainter& p, const QSizeF& size, qreal phase) {
    const Palette& pal = AppTheme::dark().palette;
    const qreal w = size.width();
    const qreal h = size.height();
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

void FlowingPathsPanel::paintBackground(QPainter& p, const QSizeF& size, qreal phase) {
    const Palette& pal = AppTheme::dark().palette;
    p.setRenderHint(QPainter::Antialiasing);
    // From the window's own background at the top left, darkening under the curves.
    QLinearGradient backdrop(0, 0, size.width(), size.height());
    backdrop.setColorAt(0, pal.background);
    backdrop.setColorAt(1, pal.nightfall);
    p.fillRect(QRectF(QPointF(0, 0), size), backdrop);
    paintCurves(p, size, phase);
}

void FlowingPathsPanel::paintWords(QPainter& p, const QSizeF& size) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle name = theme.display(18, QFont::DemiBold, pal.primaryText);
    p.setFont(name.font());
    p.setPen(name.color);
    p.drawText(QRectF(kMargin + 38, kMargin, 300, 28), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Vellaro"));

    TextStyle tagline = theme.display(34, QFont::Medium, pal.primaryText);
    QFont taglineFont = tagline.font();
    taglineFont.setItalic(true);
    p.setFont(taglineFont);
    const QRectF taglineBox(kMargin, 0, size.width() - 2 * kMargin, size.height() - kMargin - 34);
    p.drawText(taglineBox, Qt::AlignBottom | Qt::AlignLeft | Qt::TextWordWrap, kTagline);
    const TextStyle small = theme.ui(12, {.color = pal.muted});
    p.setFont(small.font());
    p.setPen(small.color);
    p.drawText(QRectF(kMargin, size.height() - kMargin - 18, 300, 18),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vellaro"));
}

void FlowingPathsPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_painted) {
        m_painted = true;
        // A moving cycle starts again with this frame, the one prepared at its start: no later
        // frame differs from what it would have been.
        const bool restart = AnimatedValue::moves() && isAnimating();
        const qreal due = restart ? 0.0 : phase();
        if (!qFuzzyCompare(1 + m_firstFramePhase, 1 + due)) {
            m_firstFrame.drop();
        } else if (m_firstFrame.paint(p, *this)) {
            if (restart)
                m_cycle->run(0, 1);
            paintWords(p, QSizeF(size()));
            LogoMark::paint(p, QRectF(kMargin, kMargin, 28, 28));
            return;
        }
    }
    paintBackground(p, QSizeF(size()), phase());
    paintWords(p, QSizeF(size()));
    LogoMark::paint(p, QRectF(kMargin, kMargin, 28, 28));
}
