#pragma once

#include "core/Json.h"
#include "core/LocalDateTime.h"
#include "models/AnalysisTrace.h"
#include "models/ProjectAuditReport.h"

#include <QString>
#include <QStringList>

#include <optional>

// One saved analysis: the request, the improved prompt and what the checks said.
struct PromptHistoryEntry {
    QString projectPathHash;
    QString roughPrompt;
    QString improvedPrompt;
    QStringList issuesFound;
    LocalDateTime timestamp;
    std::optional<QString> qualityStatus;
    std::optional<QString> qualitySummary;
    std::optional<QString> auditStatus;
    std::optional<QString> auditSummary;
    std::optional<ProjectAuditReport> auditReport;
    std::optional<AnalysisTrace> trace;

    PromptHistoryEntry copyWith(std::optional<QString> projectPathHash) const;

    Json toMap() const;
    // Never fails: missing or mistyped fields take their defaults; `now` stands in for an
    // absent or unreadable timestamp.
    static PromptHistoryEntry fromMap(const Json& map, LocalDateTime now = LocalDateTime::now());
};
