/*
 * Builds audit issues and converts them to and from a JSON object with the keys category,
 * severity, title, detail and file, with the enums written as their EnumNames text.
 */
#include "models/ProjectAuditIssue.h"

#include <utility>

ProjectAuditIssue::ProjectAuditIssue(ProjectAuditCategory category, ProjectAuditSeverity severity,
                                     QString title, QString detail, std::optional<QString> file)
    : m_category(category)
    , m_severity(severity)
    , m_title(std::move(title))
    , m_detail(std::move(detail))
    , m_file(std::move(file)) {}

Json ProjectAuditIssue::toMap() const {
    Json map = Json::object();
    map["category"] = json::toStd(enumNames::name(m_category));
    map["severity"] = json::toStd(enumNames::name(m_severity));
    map["title"] = json::toStd(m_title);
    map["detail"] = json::toStd(m_detail);
    // An absent file is written as JSON null rather than left out, so the key is always present.
    map["file"] = m_file ? Json(json::toStd(*m_file)) : Json(nullptr);
    return map;
}

// Reads back the same five keys that toMap writes.
ProjectAuditIssue ProjectAuditIssue::fromMap(const Json& map) {
    return ProjectAuditIssue(
        enumNames::fromName<ProjectAuditCategory>(json::stringOr(map, "category")),
        enumNames::fromName<ProjectAuditSeverity>(json::stringOr(map, "severity")),
        json::stringOr(map, "title"), json::stringOr(map, "detail"), json::string(map, "file"));
}
