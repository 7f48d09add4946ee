/*
 * Shows an analysis in progress, driven by one linear AnimatedValue cycle. Each change of that
 * value is copied into m_phase, advances the ring and repaints the stepper and the bar. setInputs
 * updates title and detail, rebuilds the StepRow widgets only when the step list changes, and then
 * rebuildSteps marks each row done, current or later from currentStep. The cycle starts when the
 * view is shown and stops when hidden. Rows read m_phase by reference, so each paint sees the
 * latest phase.
 */
#include "features/overlay/LoadingView.h"

#include "controls/AnimatedValue.h"
#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "controls/RingMark.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kRowHeight = 26;
constexpr int kBarHeight = 3;

const AppTheme& theme() {
    return AppTheme::dark();
}

// One step of the stepper: done, current (pulsing with the ring) or still to come.
class StepRow : public QWidget {
public:
    // The row keeps a reference to the view's m_phase, not a copy; rows are created under the
    // view's stepper, so that field outlives them.
    StepRow(QString label, int state, const qreal& phase, QWidget* parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_phase(phase)
        , m_emphasis(new AnimatedValue(this, LoadingView::kStyleMs, QEasingCurve::OutCubic,
                                       state == 0 ? 1 : 0)) {
        setFixedHeight(kRowHeight);
        setState(state);
    }

    // -1 done, 0 current, 1 later.
    void setState(int state) {
        m_state = state;
        // Only the current row eases to full emphasis over kStyleMs; rows leaving that state fade
        // back.
        m_emphasis->animateTo(state == 0 ? 1 : 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Palette& c = theme().palette;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF mark(0, (kRowHeight - 16) / 2.0, 16, 16);
        if (m_state < 0) {
            overlayIcon::paint(p, mark, OverlayIcon::checkCircle, c.accent);
        } else if (m_state == 0) {
            // The dot breathes with the ring; under reduced motion it is a plain dot.
            const bool still = !AnimatedValue::moves();
            // Example: phase 0.25 gives sin of a half pi, so wave 1, a dot radius of 5 and a halo
            // of 8; phase 0.75 gives wave 0, radius 3.5 and a fully transparent halo.
            const qreal wave = still ? 1.0 : 0.5 + 0.5 * std::sin(m_phase * 2 * M_PI);
            const qreal r = 3.5 + 1.5 * wave;
            p.setPen(Qt::NoPen);
            if (!still) {
                p.setBrush(Palette::withOpacity(c.accent, 0.25 * wave));
                p.drawEllipse(mark.center(), r + 3, r + 3);
            }
            p.setBrush(Palette::withOpacity(c.accent, still ? 1.0 : 0.6 + 0.4 * wave));
            p.drawEllipse(mark.center(), r, r);
        } else {
            p.setPen(QPen(Palette::withOpacity(c.muted, 0.8), 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(mark.center(), 4, 4);
        }
        const qreal e = m_emphasis->value();
        // Done and current rows share one blend from secondary text; later rows start from a
        // dimmer muted tone, and only the current row's emphasis reaches 1.
        const QColor colour =
            m_state < 0   ? Palette::mix(c.secondaryText, c.primaryText, e)
            : m_state > 0 ? Palette::mix(Palette::withOpacity(c.muted, 0.8), c.primaryText, e)
                          : Palette::mix(c.secondaryText, c.primaryText, e);
        const TextStyle style = theme().ui(
            13,
            {.color = colour, .height = 1.0, .weight = e > 0.5 ? QFont::DemiBold : QFont::Normal});
        const qreal x = mark.right() + 12;
        controlPaint::drawText(p, QRectF(x, 0, width() - x, kRowHeight),
                               Qt::AlignLeft | Qt::AlignVCenter,
                               controlPaint::elided(style, m_label, width() - x), style);
    }

private:
    QString m_label;
    const qreal& m_phase;
    AnimatedValue* m_emphasis;
    int m_state = 1;
};

} // namespace

LoadingView::LoadingView(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_cycle(new AnimatedValue(this, AnimatedValue::Motion{kCycleMs, QEasingCurve::Linear, -1})) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 18, 40, 14);
    column->setSpacing(0);
    m_ring = new RingMark(52);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    m_title = new PaintedText(m_inputs.title, theme().display(19, QFont::DemiBold), 1);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    m_detail =
        new PaintedText(QString(), theme().ui(13, {.color = theme().palette.secondaryText}), 2);
    column->addWidget(m_detail);
    column->addSpacing(20);
    m_stepper = new QWidget;
    auto* steps = new QVBoxLayout(m_stepper);
    steps->setContentsMargins(70, 0, 40, 0);
    steps->setSpacing(2);
    column->addWidget(m_stepper);
    column->addStretch();
    // Bottom space is reserved for the bar that paintEvent draws kBarHeight plus 6 pixels above
    // the bottom edge, so the stretch cannot push widgets over it.
    column->addSpacing(kBarHeight + 8);

    connect(m_cycle, &AnimatedValue::changed, this, [this] {
        m_phase = m_cycle->value();
        m_ring->setProgress(m_phase);
        m_stepper->update();
        update();
    });
    // Called with the stored inputs, the step lists compare equal, but the empty layout makes the
    // count test true, so the rows are built here.
    setInputs(m_inputs);
}

void LoadingView::setInputs(Inputs inputs) {
    const bool stepsChanged = inputs.steps != m_inputs.steps || !m_stepper->layout()->count();
    m_inputs = std::move(inputs);
    m_title->setText(m_inputs.title);
    const QString detail = m_inputs.detail.value_or(QString());
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    if (stepsChanged) {
        QLayout* layout = m_stepper->layout();
        // Each taken item's widget is deleted along with the layout item, so stale rows leave no
        // widgets behind.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < m_inputs.steps.size(); ++i)
            layout->addWidget(new StepRow(m_inputs.steps[i], 1, m_phase, m_stepper));
    }
    // This runs even when the steps are unchanged, so a change of currentStep alone still updates
    // the rows.
    rebuildSteps();
    m_stepper->setVisible(!m_inputs.steps.isEmpty());
}

void LoadingView::rebuildSteps() {
    QLayout* layout = m_stepper->layout();
    for (int i = 0; i < layout->count(); ++i) {
        auto* row = static_cast<StepRow*>(layout->itemAt(i)->widget());
        // Example: with three steps and currentStep 1, the rows become done, current, later; a
        // currentStep past the end marks all rows done.
        row->setState(i < m_inputs.currentStep ? -1 : i == m_inputs.currentStep ? 0 : 1);
    }
}

bool LoadingView::isAnimating() const {
    return m_cycle->isRunning();
}

void LoadingView::showEvent(QShowEvent*) {
    // The guard keeps a repeated show event from restarting the phase at 0.
    if (!m_cycle->isRunning())
        m_cycle->run(0, 1);
}

void LoadingView::hideEvent(QHideEvent*) {
    // Stopping the cycle ends the repaints of the ring and stepper while nothing is visible.
    m_cycle->stop();
}

void LoadingView::paintEvent(QPaintEvent*) {
    const Palette& c = theme().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(40, height() - kBarHeight - 6, width() - 80, kBarHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::withOpacity(c.primaryText, 0.07));
    p.drawRoundedRect(track, 1.5, 1.5);
    // A third of the track sweeps across; under reduced motion it rests as a static bar.
    const bool still = !AnimatedValue::moves();
    // Example: a 480-pixel view gives a 400-pixel track from x 40 and a 128-pixel bar; at phase
    // 0.5, x = 40 - 128 + 528 × 0.5 = 176, so the bar is centred at 240, and intersected clips it
    // at both ends.
    const qreal w = track.width() * (still ? 1.0 : 0.32);
    const qreal x = still ? track.left() : track.left() - w + (track.width() + w) * m_phase;
    const QRectF bar = QRectF(x, track.top(), w, kBarHeight).intersected(track);
    // The gradient spans only the clipped bar, so its full colour range shows even while the bar
    // enters or leaves the track.
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    fill.setStops(theme().accentGradient());
    p.setBrush(still ? QBrush(Palette::withOpacity(c.accent, 0.55)) : QBrush(fill));
    p.drawRoundedRect(bar, 1.5, 1.5);
}
