#pragma once

#include "core/Json.h"
#include "models/ProjectAuditIssue.h"

#include <QList>
#include <QString>

// The local audit's findings, already sorted and cut by the audit.
class ProjectAuditReport {
public:
    ProjectAuditReport() = default;
    explicit ProjectAuditReport(QList<ProjectAuditIssue> issues);

    const QList<ProjectAuditIssue>& issues() const { return m_issues; }
    int highCount() const;
    int warningCount() const;
    QString status() const; // "risk" | "warning" | "clean"
    QString label() const;
    QString summary() const;
    QString toPromptBlock() const;

    Json toMap() const;
    // Reads back as stored: no sorting or cutting again.
    static ProjectAuditReport fromMap(const Json& map);

private:
    int count(ProjectAuditSeverity severity) const;
    QList<ProjectAuditIssue> m_issues;
};
