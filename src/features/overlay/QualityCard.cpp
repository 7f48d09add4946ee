/*
 * Builds the card that reports the local response-quality check. The report's status picks one
 * colour and icon through lookFor, and that colour tints both the card base handed to ResultCard
 * and the title text. The title comes from titleFor, the summary from the report, and tooltipFor
 * folds every failure, warning and pass into the tooltip of the info icon. The accessors read
 * these texts back from the child widgets after construction.
 */
#include "features/overlay/QualityCard.h"

#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The colour and icon for one status; the same pair drives the card tint, the status icon and the
// title colour, so they always match.
struct Look {
    QColor colour;
    OverlayIcon icon;
};

// The return after the switch is reached only for a value outside the three enumerators, which
// falls back to the passed look.
Look lookFor(ResponseQualityStatus status) {
    const Palette& c = AppTheme::dark().palette;
    switch (status) {
    case ResponseQualityStatus::passed:
        return {c.accent, OverlayIcon::checklist};
    case ResponseQualityStatus::warning:
        return {c.warning, OverlayIcon::search};
    case ResponseQualityStatus::failed:
        return {c.danger, OverlayIcon::error};
    }
    return {c.accent, OverlayIcon::checklist};
}

} // namespace

// A value outside the three enumerators yields an empty title.
QString QualityCard::titleFor(ResponseQualityStatus status) {
    switch (status) {
    case ResponseQualityStatus::passed:
        return QStringLiteral("Local check passed");
    case ResponseQualityStatus::warning:
        return QStringLiteral("Needs review");
    case ResponseQualityStatus::failed:
        return QStringLiteral("Context mismatch");
    }
    return QString();
}

// Failures come first, then warnings, then passes, one line each with its marker. For example, one
// failure "x" and one pass "y" give "✗ x", a newline, then "✓ y". A report with no notes gets a
// generic sentence rather than an empty tooltip.
QString QualityCard::tooltipFor(const ResponseQualityReport& report) {
    QStringList lines;
    for (const QString& failure : report.failures())
        lines << QStringLiteral("✗ ") + failure;
    for (const QString& warning : report.warnings())
        lines << QStringLiteral("! ") + warning;
    for (const QString& pass : report.passes())
        lines << QStringLiteral("✓ ") + pass;
    if (lines.isEmpty())
        return QStringLiteral("Quick automatic check of the response.");
    return lines.join(QLatin1Char('\n'));
}

// lookFor runs in the initializer because the base class needs the accent before the body runs,
// then runs again for the icon and title.
QualityCard::QualityCard(const ResponseQualityReport& report, QWidget* parent)
    : ResultCard(lookFor(report.status()).colour, parent) {
    const AppTheme& theme = AppTheme::dark();
    const Look look = lookFor(report.status());
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new IconView(look.icon, look.colour, 18), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    m_title = new PaintedText(titleFor(report.status()),
                              theme.ui(13.5, {.color = look.colour, .weight = QFont::DemiBold}), 1);
    m_summary =
        new PaintedText(report.summary(), theme.ui(12, {.color = theme.palette.secondaryText}), 2);
    text->addWidget(m_title);
    text->addWidget(m_summary);
    row->addLayout(text, 1);
    m_info = new IconView(OverlayIcon::info, theme.palette.muted, 16);
    m_info->setToolTip(tooltipFor(report));
    row->addWidget(m_info, 0, Qt::AlignTop);
    // column() is the ResultCard's padded layout, so the row inherits the card's margins.
    column()->addLayout(row);
}

QString QualityCard::title() const {
    return m_title->text();
}

QString QualityCard::summary() const {
    return m_summary->text();
}

QString QualityCard::infoTooltip() const {
    return m_info->toolTip();
}
