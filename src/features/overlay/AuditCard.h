#pragma once

#include "features/overlay/ResultCard.h"
#include "models/ProjectAuditReport.h"

#include <QStringList>

class PaintedText;

// The local audit of the current files: status, summary and the first findings.
class AuditCard : public ResultCard {
    Q_OBJECT
public:
    static constexpr int kShownIssues = 3;

    explicit AuditCard(const ProjectAuditReport& report, QWidget* parent = nullptr);

    static QString headerFor(const ProjectAuditReport& report);
    static QStringList bulletsFor(const ProjectAuditReport& report);

    QString header() const;
    QStringList bullets() const { return m_bullets; }

private:
    PaintedText* m_header;
    QStringList m_bullets;
};
