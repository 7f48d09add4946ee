/*
 * Shows a collapsible card explaining how a result was produced. rowsFor turns the trace into
 * icon-and-text lines, which are computed once and stored, and linesFor exposes their texts alone.
 * The header (radar icon, title, grounded summary and chevron) is always visible. The body holding
 * the lines starts hidden, and a left click in the header band toggles it through setExpanded,
 * which also recolours the chevron.
 */
#include "features/overlay/TraceCard.h"

#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// The height of the clickable header band; the click test adds 12px of slack, so only clicks with
// y below 52 toggle the card.
constexpr int kHeaderHeight = 40;
} // namespace

// The read line always comes first, and a verified or unavailable line always follows, so there
// are at least two lines. Files join with commas up to kSampleSize, so ["a", "b"] gives "a, b".
// Secrets take the plural unless there is exactly one, so 2 gives "2 secrets redacted". The checks
// and fresh-context lines appear only when present.
QList<TraceCard::Line> TraceCard::rowsFor(const AnalysisTrace& trace) {
    // Each line carries the icon of what it says, whichever lines come before it.
    QList<Line> rows{{OverlayIcon::folder, trace.readLine()}};
    if (!trace.filesSample.isEmpty())
        rows.append(
            {OverlayIcon::tree,
             trace.filesSample.mid(0, AnalysisTrace::kSampleSize).join(QStringLiteral(", "))});
    if (trace.wasVerified())
        rows.append({OverlayIcon::verified, QStringLiteral("Verified by a second model")});
    else
        rows.append({OverlayIcon::info, QStringLiteral("Quality check unavailable")});
    if (trace.redactedSecrets > 0)
        rows.append(
            {OverlayIcon::lock, QString::number(trace.redactedSecrets) + QLatin1Char(' ') +
                                    (trace.redactedSecrets == 1 ? QStringLiteral("secret")
                                                                : QStringLiteral("secrets")) +
                                    QStringLiteral(" redacted")});
    if (!trace.recommendedChecks.isEmpty())
        rows.append({OverlayIcon::terminal, trace.recommendedChecks.join(QStringLiteral(", "))});
    if (trace.freshnessRegenerated)
        rows.append({OverlayIcon::sync, QStringLiteral("Re-analyzed with fresh context")});
    return rows;
}

QStringList TraceCard::textsOf(const QList<Line>& rows) {
    QStringList texts;
    for (const Line& row : rows)
        texts << row.text;
    return texts;
}

// Only the texts, in the same order rowsFor produces them.
QStringList TraceCard::linesFor(const AnalysisTrace& trace) {
    return textsOf(rowsFor(trace));
}

TraceCard::TraceCard(const AnalysisTrace& trace, QWidget* parent)
    : ResultCard(QColor(), parent)
    , m_rows(rowsFor(trace)) {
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
    // The 28px left indent equals the header icon (18) plus the header spacing (10), so the lines
    // align under the title text.
    body->setContentsMargins(28, 6, 0, 0);
    body->setSpacing(6);
    for (const Line& line : m_rows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new IconView(line.icon, c.muted, 13), 0, Qt::AlignTop);
        row->addWidget(new PaintedText(line.text, theme.ui(12, {.color = c.secondaryText}), 2), 1);
        body->addLayout(row);
    }
    m_body->hide();
    column()->addWidget(m_body);
}

QString TraceCard::subtitle() const {
    return m_subtitle->text();
}

// updateGeometry makes the parent layout ask for the new height once the body is shown or hidden.
void TraceCard::setExpanded(bool expanded) {
    m_expanded = expanded;
    m_body->setVisible(expanded);
    const Palette& c = AppTheme::dark().palette;
    m_chevron->setIcon(OverlayIcon::chevronDown, expanded ? c.accent : c.secondaryText);
    updateGeometry();
}

// Only left clicks count. Clicks lower on the card, in the expanded body, leave it as it is.
void TraceCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kHeaderHeight + 12)
        setExpanded(!m_expanded);
}
