/*
 * Lays out a one-off summary of a project from the Inputs given at construction. The header row
 * holds a folder tile and the project name, plus a quality chip and an open button only when a
 * latest analysis exists. An optional summary line follows, then a row of three metric pills.
 * Nothing is rebuilt afterwards, so different inputs need a new widget. metricTexts reads the
 * pills back in the order they were created.
 */
#include "features/main/SelectedProjectMap.h"

#include "controls/IconButton.h"
#include "controls/PaintedText.h"
#include "features/main/IconTile.h"
#include "features/main/MetricPill.h"
#include "features/main/QualityStatusLook.h"
#include "models/RelativeTime.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A 22-pixel disc with the status icon, its tooltip the quality summary.
class QualityMiniChip : public QWidget {
public:
    // The look is fixed from the entry's status at construction; an absent or empty summary falls
    // back to a generic tooltip.
    QualityMiniChip(const PromptHistoryEntry& entry, QWidget* parent)
        : QWidget(parent)
        , m_look(QualityStatusLook::of(entry.qualityStatus)) {
        setFixedSize(22, 22);
        setToolTip(entry.qualitySummary && !entry.qualitySummary->isEmpty()
                       ? *entry.qualitySummary
                       : QStringLiteral("Quality status unavailable"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Palette::withOpacity(m_look.color, 0.4));
        p.setBrush(Palette::withOpacity(m_look.color, 0.14));
        // The half-pixel inset keeps the 1-pixel outline inside the 22-pixel square; the icon sits
        // 4 pixels in, so it is drawn 14 pixels wide.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        overlayIcon::paint(p, QRectF(rect()).adjusted(4, 4, -4, -4), m_look.icon, m_look.color);
    }

private:
    QualityStatusLook m_look;
};

} // namespace

SelectedProjectMap::SelectedProjectMap(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs)) {
    const AppTheme& t = AppTheme::dark();
    const ProjectContext& project = m_inputs.project;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new IconTile(OverlayIcon::folder, 36));
    head->addWidget(new PaintedText(project.displayName(), t.display(19, QFont::Bold)), 1,
                    Qt::AlignVCenter);
    if (m_inputs.latest) {
        m_chip = new QualityMiniChip(*m_inputs.latest, this);
        head->addWidget(m_chip, 0, Qt::AlignVCenter);
        // A copy of the entry is captured, so the button opens the entry as it was when the map
        // was built; an empty openEntry makes the click do nothing.
        const PromptHistoryEntry latest = *m_inputs.latest;
        m_open = new IconButton(OverlayIcon::openInNew, 26, QStringLiteral("Open latest analysis"),
                                [this, latest] {
                                    if (m_inputs.openEntry)
                                        m_inputs.openEntry(latest);
                                });
        head->addWidget(m_open, 0, Qt::AlignVCenter);
    }
    column->addLayout(head);
    if (m_inputs.intelligenceSummary)
        column->addWidget(new PaintedText(*m_inputs.intelligenceSummary,
                                          t.ui(12, {.color = t.palette.secondaryText})));
    // The stretch pushes the metrics row to the bottom of whatever height the map is given,
    // whether or not the summary line was added.
    column->addStretch(1);

    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(8);
    m_metrics << new MetricPill(OverlayIcon::codeBracket, project.detectedStack());
    m_metrics << new MetricPill(OverlayIcon::tree, QString::number(project.fileNames().size()) +
                                                       QStringLiteral(" files"));
    // Reads "Last " plus relativeTime of the latest timestamp against the supplied now, so the
    // text is frozen at construction and does not age while shown; without an analysis it says
    // none exist yet.
    m_metrics << new MetricPill(OverlayIcon::history,
                                m_inputs.latest
                                    ? QStringLiteral("Last ") +
                                          relativeTime(m_inputs.latest->timestamp, m_inputs.now)
                                    : QStringLiteral("No analyses yet"));
    for (MetricPill* m : m_metrics)
        metrics->addWidget(m);
    metrics->addStretch(1);
    column->addLayout(metrics);
}

// The order is stack, file count, last analysis, matching the order the pills were appended to
// m_metrics.
QStringList SelectedProjectMap::metricTexts() const {
    QStringList texts;
    for (const MetricPill* m : m_metrics)
        texts << m->text();
    return texts;
}
