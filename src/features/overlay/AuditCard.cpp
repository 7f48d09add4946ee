/*
 * Builds a result card for a project audit report. The report's status picks one colour and icon
 * through AuditStatusLook for the stripe, header icon, title and count. The header row shows the
 * icon, the label and the total issue count, followed by the summary and at most kShownIssues
 * finding lines. The static headerFor and bulletsFor produce the texts, and header() and bullets()
 * return what the card shows.
 */
#include "features/overlay/AuditCard.h"

#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "features/overlay/AuditStatusLook.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QString AuditCard::headerFor(const ProjectAuditReport& report) {
    return QStringLiteral("Local audit · ") + report.label();
}

QStringList AuditCard::bulletsFor(const ProjectAuditReport& report) {
    QStringList lines;
    // mid caps the findings at kShownIssues; a shorter list is taken whole and an empty report
    // gives no bullet lines.
    for (const ProjectAuditIssue& issue : report.issues().mid(0, kShownIssues)) {
        QString line = QStringLiteral("• ") + issue.title();
        // The file is appended only when present and non-empty, giving "• Title · src/a.cpp"
        // rather than "• Title · ".
        if (issue.file() && !issue.file()->isEmpty())
            line += QStringLiteral(" · ") + *issue.file();
        lines << line;
    }
    return lines;
}

AuditCard::AuditCard(const ProjectAuditReport& report, QWidget* parent)
    : ResultCard(AuditStatusLook::of(report.status()).colour, parent)
    , m_bullets(bulletsFor(report)) {
    const AppTheme& theme = AppTheme::dark();
    const AuditStatusLook look = AuditStatusLook::of(report.status());
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(new IconView(look.icon, look.colour, 18));
    m_header = new PaintedText(
        headerFor(report), theme.ui(13.5, {.color = look.colour, .weight = QFont::DemiBold}), 1);
    top->addWidget(m_header, 1);
    // This count is every issue in the report, so it can exceed the three bullet lines shown
    // below.
    top->addWidget(new PaintedText(QString::number(report.issues().size()),
                                   theme.mono(12, {.color = look.colour, .weight = QFont::Bold}),
                                   1));
    column()->addLayout(top);
    column()->addWidget(
        new PaintedText(report.summary(), theme.ui(12, {.color = theme.palette.secondaryText}), 2));
    for (const QString& line : m_bullets)
        column()->addWidget(
            new PaintedText(line, theme.ui(12, {.color = theme.palette.primaryText}), 1));
}

QString AuditCard::header() const {
    return m_header->text();
}
