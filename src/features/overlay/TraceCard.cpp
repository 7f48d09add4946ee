#include "features/overlay/TraceCard.h"

#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
constexpr int kHeaderHeight = 40;
} // namespace

QStringList TraceCard::linesFor(const AnalysisTrace& trace) {
    QStringList lines{trace.readLine()};
    if (!trace.filesSample.isEmpty())
        lines << trace.filesSample.mid(0, AnalysisTrace::kSampleSize).join(QStringLiteral(", "));
    lines << (trace.wasVerified() ? QStringLiteral("Verified by a second model")
                                  : QStringLiteral("Quality check unavailable"));
    if (trace.redactedSecrets > 0)
        lines << QString::number(trace.redactedSecrets) + QLatin1Char(' ') +
                     (trace.redactedSecrets == 1 ? QStringLiteral("secret")
                                                 : QStringLiteral("secrets")) +
                     QStringLiteral(" redacted");
    if (!trace.recommendedChecks.isEmpty())
        lines << trace.recommendedChecks.join(QStringLiteral(", "));
    if (trace.freshnessRegenerated)
        lines << QStringLiteral("Re-analyzed with fresh context");
    return lines;
}

TraceCard::TraceCard(const AnalysisTrace& trace, QWidget* parent)
    : ResultCard(QColor(), parent)
    , m_lines(linesFor(trace)) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& c = theme.palette;
    setCursor(Qt::PointingHandCursor);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconView(OverlayIcon::radar, c.accent, 18));
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(new PaintedText(QStringLiteral("How this was made"),
                                    theme.ui(13.5, {.weight = QFont::DemiBold}), 1));
    m_subtitle = new PaintedText(trace.groundedSummary(), theme.ui(11.5, {.color = c.muted}), 1);
    text->addWidget(m_subtitle);
    header->addLayout(text, 1);
    m_chevron = new IconView(OverlayIcon::chevronDown, c.secondaryText, 16);
    header->addWidget(m_chevron);
    column()->addLayout(header);

    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(28, 6, 0, 0);
    body->setSpacing(6);
    const QList<OverlayIcon> icons{OverlayIcon::folder,    OverlayIcon::tree,
                                   OverlayIcon::verified,  OverlayIcon::lock,
                                   OverlayIcon::checklist, OverlayIcon::sync};
    for (int i = 0; i < m_lines.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new IconView(icons.value(i, OverlayIcon::dot), c.muted, 13), 0,
                       Qt::AlignTop);
        row->addWidget(new PaintedText(m_lines[i], theme.ui(12, {.color = c.secondaryText}), 2), 1);
        body->addLayout(row);
    }
    m_body->hide();
    column()->addWidget(m_body);
}

QString TraceCard::subtitle() const {
    return m_subtitle->text();
}

void TraceCard::setExpanded(bool expanded) {
    m_expanded = expanded;
    m_body->setVisible(expanded);
    const Palette& c = AppTheme::dark().palette;
    m_chevron->setIcon(OverlayIcon::chevronDown, expanded ? c.accent : c.secondaryText);
    updateGeometry();
}

void TraceCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kHeaderHeight + 12)
        setExpanded(!m_expanded);
}
