/*
 * Declares the audit's severity and category enums, their text names, and one issue. An issue is
 * an immutable value with a category, severity, title, detail and optional file, plus JSON
 * conversion.
 */
#pragma once

#include "core/EnumNames.h"
#include "core/Json.h"

#include <QString>

#include <optional>

enum class ProjectAuditSeverity { info, warning, high };
enum class ProjectAuditCategory { security, bug, accessibility, responsive };

// The first template argument is an enumerator of the same type, given ahead of the names; the
// spellings follow enumerator order.
template <>
struct EnumNames<ProjectAuditSeverity>
    : enumNames::NamesOr<ProjectAuditSeverity::info, "info", "warning", "high"> {};

template <>
struct EnumNames<ProjectAuditCategory> : enumNames::NamesOr<ProjectAuditCategory::bug, "security",
                                                            "bug", "accessibility", "responsive"> {
};

// One smell the local audit found.
class ProjectAuditIssue {
public:
    ProjectAuditIssue(ProjectAuditCategory category, ProjectAuditSeverity severity, QString title,
                      QString detail, std::optional<QString> file);

    ProjectAuditCategory category() const { return m_category; }
    ProjectAuditSeverity severity() const { return m_severity; }
    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }
    const std::optional<QString>& file() const { return m_file; }

    Json toMap() const;
    static ProjectAuditIssue fromMap(const Json& map);

    // Compares all five members, file included, so the same finding in another file is a different
    // issue.
    bool operator==(const ProjectAuditIssue&) const = default;

private:
    ProjectAuditCategory m_category;
    ProjectAuditSeverity m_severity;
    QString m_title;
    QString m_detail;
    // Empty when the finding is not tied to one file.
    std::optional<QString> m_file;
};
