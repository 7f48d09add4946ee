/*
 * Converts a saved analysis to and from JSON. It writes every key even when a value is empty and
 * reads back without ever failing. The audit report and trace are handled by their own toMap and
 * fromMap.
 */
#include "models/PromptHistoryEntry.h"

namespace {

// Absent text becomes JSON null, so the key is present either way.
Json optionalText(const std::optional<QString>& text) {
    return text ? Json(json::toStd(*text)) : Json(nullptr);
}

} // namespace

// Only the project key can be replaced; with no hash given, the copy is identical to the original.
PromptHistoryEntry PromptHistoryEntry::copyWith(std::optional<QString> hash) const {
    PromptHistoryEntry copy = *this;
    if (hash)
        copy.projectPathHash = *hash;
    return copy;
}

Json PromptHistoryEntry::toMap() const {
    Json map = Json::object();
    map["projectPathHash"] = json::toStd(projectPathHash);
    map["roughPrompt"] = json::toStd(roughPrompt);
    map["improvedPrompt"] = json::toStd(improvedPrompt);
    map["issuesFound"] = json::fromStringList(issuesFound);
    map["timestamp"] = json::toStd(timestamp.toIsoString());
    map["qualityStatus"] = optionalText(qualityStatus);
    map["qualitySummary"] = optionalText(qualitySummary);
    map["auditStatus"] = optionalText(auditStatus);
    map["auditSummary"] = optionalText(auditSummary);
    map["auditReport"] = auditReport ? auditReport->toMap() : Json(nullptr);
    map["trace"] = trace ? trace->toMap() : Json(nullptr);
    return map;
}

PromptHistoryEntry PromptHistoryEntry::fromMap(const Json& map, LocalDateTime now) {
    PromptHistoryEntry e;
    e.projectPathHash = json::stringOr(map, "projectPathHash");
    e.roughPrompt = json::stringOr(map, "roughPrompt");
    e.improvedPrompt = json::stringOr(map, "improvedPrompt");
    e.issuesFound = json::stringList(map, "issuesFound");
    // A missing or unparseable timestamp takes now, the same fallback that is passed on to the
    // trace.
    e.timestamp = LocalDateTime::parse(json::stringOr(map, "timestamp")).value_or(now);
    e.qualityStatus = json::string(map, "qualityStatus");
    e.qualitySummary = json::string(map, "qualitySummary");
    e.auditStatus = json::string(map, "auditStatus");
    e.auditSummary = json::string(map, "auditSummary");
    // The report and trace are read only when json::object finds an object under their key;
    // otherwise they stay empty.
    if (const Json* report = json::object(map, "auditReport"))
        e.auditReport = ProjectAuditReport::fromMap(*report);
    if (const Json* trace = json::object(map, "trace"))
        e.trace = AnalysisTrace::fromMap(*trace, now);
    return e;
}
