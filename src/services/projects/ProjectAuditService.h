#pragma once

#include "models/LoadedProject.h"
#include "models/ProjectAuditReport.h"

#include <QList>

// Which rule groups run; the request's preferences decide.
struct AuditSwitches {
    bool securityAudit = true;
    bool bugAudit = true;
};

// A fast local scan of the snapshot's redacted texts for well-known smells. At most 8 issues,
// the gravest first.
class ProjectAuditService {
public:
    static constexpr int kMaxIssues = 8;

    static ProjectAuditReport evaluate(AuditSwitches switches, const LoadedProject& snapshot);

private:
    static void security(const LoadedProject& snapshot, QList<ProjectAuditIssue>& issues);
    static void bugs(const LoadedProject& snapshot, QList<ProjectAuditIssue>& issues);
    static void accessibilityAndResponsive(const LoadedProject& snapshot,
                                           QList<ProjectAuditIssue>& issues);
};
