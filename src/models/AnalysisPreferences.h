/*
 * Declares the two composer choices with their stored names and the texts shown and sent for each.
 * It also declares the value class that carries one request's choices, with defaults, conversion
 * to directives and JSON, and a copy-with-changes helper.
 */
#pragma once

#include "core/EnumNames.h"
#include "core/Json.h"

#include <QList>
#include <QString>

enum class ModelEffort { fast, balanced, deep };
enum class ActionMode { promptOnly, fullAccess, autoEdit };

// The stored names of each effort, in enum order. NamesOr also receives ModelEffort::balanced,
// which is the class's default effort.
template <>
struct EnumNames<ModelEffort>
    : enumNames::NamesOr<ModelEffort::balanced, "fast", "balanced", "deep"> {};

template <>
struct EnumNames<ActionMode>
    : enumNames::NamesOr<ActionMode::promptOnly, "promptOnly", "fullAccess", "autoEdit"> {};

// The composer label and hint, and the line the request text carries, for each choice.
namespace modelEffort {
QString label(ModelEffort v);
QString hint(ModelEffort v);
QString promptLine(ModelEffort v);
} // namespace modelEffort

namespace actionMode {
QString label(ActionMode v);
QString hint(ActionMode v);
QString promptLine(ActionMode v);
} // namespace actionMode

// The choices made in the composer for one request.
class AnalysisPreferences {
public:
    // The member defaults below give balanced effort, prompt-only mode and all four checks turned
    // on.
    AnalysisPreferences() = default;
    AnalysisPreferences(ModelEffort effort, ActionMode actionMode, bool screenContext,
                        bool autoFileSearch, bool securityAudit, bool bugAudit);

    ModelEffort effort() const { return m_effort; }
    ActionMode actionMode() const { return m_actionMode; }
    bool screenContext() const { return m_screenContext; }
    bool autoFileSearch() const { return m_autoFileSearch; }
    bool securityAudit() const { return m_securityAudit; }
    bool bugAudit() const { return m_bugAudit; }

    QString toPromptDirectives() const;
    Json toMap() const;
    static AnalysisPreferences fromMap(const Json& map);

    // Returns a changed copy instead of changing this object; apart from the full constructor,
    // this is the only way to vary one field, since the class has no setters.
    AnalysisPreferences
    copyWith(std::optional<ModelEffort> effort = {}, std::optional<ActionMode> actionMode = {},
             std::optional<bool> screenContext = {}, std::optional<bool> autoFileSearch = {},
             std::optional<bool> securityAudit = {}, std::optional<bool> bugAudit = {}) const;

    bool operator==(const AnalysisPreferences&) const = default;

private:
    ModelEffort m_effort = ModelEffort::balanced;
    ActionMode m_actionMode = ActionMode::promptOnly;
    bool m_screenContext = true;
    bool m_autoFileSearch = true;
    bool m_securityAudit = true;
    bool m_bugAudit = true;
};
