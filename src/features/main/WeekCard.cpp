/*
 * Paints a card of daily bars from the counts and labels set through setDays, scaled against the
 * largest count. On the first show, a single one-shot AnimatedValue feeds elapsed milliseconds
 * into m_elapsedMs and repaints. riseOf turns that time into a per-column eased height, with later
 * columns taking longer. Once the animation finishes, m_risen holds every column at full height
 * for good.
 */
#include "features/main/WeekCard.h"

#include "controls/AnimatedValue.h"
#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kPad = 18;
constexpr int kTitleHeight = 22;
constexpr int kLabelHeight = 18;
// Each bar takes 46 percent of its column's width and is centred in it.
constexpr qreal kBarWidthShare = 0.46;
} // namespace

// The card starts with seven zero counts and no labels until setDays is called.
WeekCard::WeekCard(QWidget* parent)
    : QWidget(parent)
    , m_counts(7, 0) {
    setMinimumHeight(160);
}

// With a max of 6, a count of 3 gives 0.5×0.92+0.08 = 0.54. A zero count still gives 0.08, and a
// max of 0 is treated as 1.
qreal WeekCard::barFraction(int count, int max) {
    return std::clamp(qreal(count) / qMax(1, max) * 0.92 + 0.08, 0.06, 1.0);
}

void WeekCard::setDays(QList<int> counts, QStringList labels) {
    m_counts = std::move(counts);
    m_labels = std::move(labels);
    update();
}

// Column i eases over 190 + 30·i ms from a shared start. At 250 ms, for example, column 0 is done
// while column 6 is at progress 250/370 before easing.
qreal WeekCard::riseOf(int column) const {
    if (m_risen)
        return 1;
    const qreal duration = kBaseRiseMs + kRiseStepMs * column;
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(qMin(1.0, m_elapsedMs / duration));
}

void WeekCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The QPointer check stops a second show from starting another animation while one runs, and
    // m_risen stops it after the first one finishes.
    if (m_risen || m_rise)
        return;
    // The duration is 370 ms, the time of the last column, so the animation ends just as every bar
    // is full.
    constexpr int kRiseMs = kBaseRiseMs + kRiseStepMs * 6;
    m_rise = AnimatedValue::once(
        this, {kRiseMs}, 0, kRiseMs,
        [this](qreal elapsedMs) {
            m_elapsedMs = elapsedMs;
            update();
        },
        [this] {
            m_risen = true;
            update();
        });
}

void WeekCard::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    const Palette& pal = t.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    t.card().paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF head(kPad, kPad, width() - 2 * kPad, kTitleHeight);
    controlPaint::drawText(p, head, Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Analyses this week"),
                           t.ui(14, {.weight = QFont::DemiBold}));
    controlPaint::drawText(p, head, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Daily"),
                           t.ui(12, {.color = pal.muted}));

    // An empty list has no max element, so max falls back to 1.
    const int max = m_counts.isEmpty() ? 1 : *std::max_element(m_counts.begin(), m_counts.end());
    const QRectF chart(kPad, head.bottom() + 16, width() - 2 * kPad,
                       height() - head.bottom() - 16 - kPad - kLabelHeight - 6);
    const int n = int(m_counts.size());
    // Nothing below the header is drawn when there are no counts or when the card is too short to
    // hold a chart.
    if (n == 0 || chart.height() <= 0)
        return;
    const qreal column = chart.width() / n;
    const qreal barWidth = column * kBarWidthShare;
    for (int i = 0; i < n; ++i) {
        const int count = m_counts[i];
        const qreal h = chart.height() * barFraction(count, max) * riseOf(i);
        const QRectF bar(chart.left() + column * i + (column - barWidth) / 2, chart.bottom() - h,
                         barWidth, h);
        // Empty days get a faint muted bar, which stays visible because barFraction never returns
        // 0.
        const QColor fill = count == 0 ? Palette::withOpacity(pal.muted, 0.2) : pal.deepAccent;
        // The radius is capped at half the height so a short bar still rounds cleanly; h is 0 at
        // the very start of the rise.
        if (h > 0)
            controlPaint::roundedBox(p, bar, qMin<qreal>(4, h / 2), fill, Qt::transparent);
        // The last column is styled as today, in accent. A column with no label draws an empty
        // string, because QList::value returns a default QString.
        const bool today = i == n - 1;
        const TextStyle label = today ? t.ui(11, {.color = pal.accent, .weight = QFont::DemiBold})
                                      : t.ui(11, {.color = pal.muted});
        controlPaint::drawText(
            p, QRectF(chart.left() + column * i, chart.bottom() + 6, column, kLabelHeight),
            Qt::AlignCenter, m_labels.value(i), label);
    }
}
