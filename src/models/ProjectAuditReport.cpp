/*
 * Wraps the audit's issue list and derives from it a status word, a label, a one-line summary, a
 * block of text for the model request and a JSON form. Every answer is worked out again from the
 * list on each call.
 */
#include "models/ProjectAuditReport.h"

#include <QStringList>

#include <algorithm>
#include <utility>

ProjectAuditReport::ProjectAuditReport(QList<ProjectAuditIssue> issues)
    : m_issues(std::move(issues)) {}

int ProjectAuditReport::count(ProjectAuditSeverity severity) const {
    return int(std::count_if(m_issues.begin(), m_issues.end(),
                             [&](const ProjectAuditIssue& i) { return i.severity() == severity; }));
}

int ProjectAuditReport::highCount() const {
    return count(ProjectAuditSeverity::high);
}

int ProjectAuditReport::warningCount() const {
    return count(ProjectAuditSeverity::warning);
}

// High issues win: any one gives "risk". Otherwise warnings give "warning", and a list of only
// info issues is "clean".
QString ProjectAuditReport::status() const {
    if (highCount() > 0)
        return QStringLiteral("risk");
    return warningCount() == 0 ? QStringLiteral("clean") : QStringLiteral("warning");
}

// Maps the three status words; anything other than risk or warning reads as the clean label.
QString ProjectAuditReport::label() const {
    const QString s = status();
    if (s == QLatin1String("risk"))
        return QStringLiteral("Risk found");
    if (s == QLatin1String("warning"))
        return QStringLiteral("Review recommended");
    return QStringLiteral("No local risks found");
}

QString ProjectAuditReport::summary() const {
    if (m_issues.isEmpty())
        return QStringLiteral("Local bug/security scan found no obvious risks in loaded files.");
    int security = 0;
    int bugs = 0;
    for (const auto& issue : m_issues) {
        if (issue.category() == ProjectAuditCategory::security)
            ++security;
        else if (issue.category() == ProjectAuditCategory::bug)
            ++bugs;
    }
    // Everything that is not security or bug, that is accessibility and responsive issues, counts
    // as UX.
    const int ux = int(m_issues.size()) - security - bugs;
    QStringList parts;
    if (security > 0)
        parts << QString::number(security) + QStringLiteral(" security");
    if (bugs > 0)
        parts << QString::number(bugs) + QStringLiteral(" bug");
    if (ux > 0)
        parts << QString::number(ux) + QStringLiteral(" UX");
    const int total = int(m_issues.size());
    // Example: one security issue and two responsive issues give "3 local signals: 1 security, 2
    // UX.". Categories with a count of zero never appear.
    return QString::number(total) + QStringLiteral(" local ") +
           (total == 1 ? QStringLiteral("signal") : QStringLiteral("signals")) +
           QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QStringLiteral(".");
}

QString ProjectAuditReport::toPromptBlock() const {
    if (m_issues.isEmpty())
        return QStringLiteral("LOCAL AUDIT:\n- No deterministic local bug/security signals found.");
    QStringList lines;
    // Only the first eight issues go into the prompt, in list order, so the list's existing order
    // decides which ones.
    for (const auto& issue : m_issues.mid(0, 8)) {
        // A line reads like "- [high/security] @src/app.js: title — detail", with the @file part
        // only when the issue has a file.
        QString line = QStringLiteral("- [") + enumNames::name(issue.severity()) +
                       QLatin1Char('/') + enumNames::name(issue.category()) + QStringLiteral("] ");
        if (issue.file())
            line += QLatin1Char('@') + *issue.file() + QStringLiteral(": ");
        line += issue.title() + QStringLiteral(" — ") + issue.detail();
        lines << line;
    }
    return QStringLiteral("LOCAL AUDIT:\n") + lines.join(QLatin1Char('\n'));
}

Json ProjectAuditReport::toMap() const {
    Json issues = Json::array();
    for (const auto& issue : m_issues)
        issues.push_back(issue.toMap());
    Json map = Json::object();
    map["issues"] = std::move(issues);
    return map;
}

// Elements of "issues" that are not objects are skipped. When json::array finds no list, the
// report is empty.
ProjectAuditReport ProjectAuditReport::fromMap(const Json& map) {
    QList<ProjectAuditIssue> issues;
    if (const Json* list = json::array(map, "issues")) {
        for (const auto& element : *list) {
            if (element.is_object())
                issues << ProjectAuditIssue::fromMap(element);
        }
    }
    return ProjectAuditReport(std::move(issues));
}
