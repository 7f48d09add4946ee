#include "models/ProjectAuditIssue.h"

#include "core/EnumNames.h"

#include <array>
#include <utility>

namespace {

constexpr std::array kSeverityNames{"info", "warning", "high"};
constexpr std::array kCategoryNames{"security", "bug", "accessibility", "responsive"};

} // namespace

namespace projectAuditSeverity {
QString name(ProjectAuditSeverity v) {
    return enumNames::name(kSeverityNames, v);
}
ProjectAuditSeverity fromName(const QString& name) {
    return enumNames::fromName(kSeverityNames, name, ProjectAuditSeverity::info);
}
} // namespace projectAuditSeverity

namespace projectAuditCategory {
QString name(ProjectAuditCategory v) {
    return enumNames::name(kCategoryNames, v);
}
ProjectAuditCategory fromName(const QString& name) {
    return enumNames::fromName(kCategoryNames, name, ProjectAuditCategory::bug);
}
} // namespace projectAuditCategory

ProjectAuditIssue::ProjectAuditIssue(ProjectAuditCategory category, ProjectAuditSeverity severity,
                                     QString title, QString detail, std::optional<QString> file)
    : m_category(category)
    , m_severity(severity)
    , m_title(std::move(title))
    , m_detail(std::move(detail))
    , m_file(std::move(file)) {}

Json ProjectAuditIssue::toMap() const {
    Json map = Json::object();
    map["category"] = json::toStd(projectAuditCategory::name(m_category));
    map["severity"] = json::toStd(projectAuditSeverity::name(m_severity));
    map["title"] = json::toStd(m_title);
    map["detail"] = json::toStd(m_detail);
    map["file"] = m_file ? Json(json::toStd(*m_file)) : Json(nullptr);
    return map;
}

ProjectAuditIssue ProjectAuditIssue::fromMap(const Json& map) {
    return ProjectAuditIssue(projectAuditCategory::fromName(json::stringOr(map, "category")),
                             projectAuditSeverity::fromName(json::stringOr(map, "severity")),
                             json::stringOr(map, "title"), json::stringOr(map, "detail"),
                             json::string(map, "file"));
}
