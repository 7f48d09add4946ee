/*
 * Holds the display and request texts for each effort and mode choice, and turns one request's
 * composer choices into the directive block of the request text and into a JSON object and back.
 * Each text function indexes a fixed table by the enum's underlying value, so each table must list
 * its rows in the enum's order. fromMap gives every absent flag the value true, the same as the
 * class defaults.
 */
#include "models/AnalysisPreferences.h"

#include <array>

namespace {

// What the composer and the request text say of a choice, in the order of the values.
struct ChoiceTexts {
    const char* label;
    const char* hint;
    // The sentence placed after "- Effort: " or "- Mode: " in toPromptDirectives.
    const char* line;
};

constexpr std::array<ChoiceTexts, 3> kEfforts{{
    {"Fast", "Quickest, lighter check",
     "Fast: prioritize the shortest accurate prompt; avoid extra diagnosis."},
    {"Balanced", "Good default",
     "Balanced: produce a precise prompt with enough context to implement safely."},
    {"Deep", "Slower, stricter checks",
     "Deep: inspect relationships between files and include implementation constraints."},
}};
// Stops the build when ModelEffort gains a value without a row here, because the lookups below
// index this array directly.
static_assert(kEfforts.size() == enumNames::count<ModelEffort>());

constexpr std::array<ChoiceTexts, 3> kModes{{
    {"Prompt", "Copy-ready instruction", "Output a copy-ready prompt for the target coding tool."},
    {"Full access", "Inspects files first",
     "Write the prompt as if the coding agent has full local repository access and should "
     "inspect related files before editing."},
    {"Auto edit", "Edits and runs checks",
     "Write the prompt as an auto-apply instruction: the coding agent should make the changes "
     "directly, run checks, and report changed files."},
}};
// The same guard for ActionMode and kModes.
static_assert(kModes.size() == enumNames::count<ActionMode>());

QString boolText(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString modelEffort::label(ModelEffort v) {
    // std::size_t(v) relies on the enum's numbering from 0: fast is row 0 and deep is row 2. v
    // must be one of the named values.
    return QLatin1String(kEfforts[std::size_t(v)].label);
}
QString modelEffort::hint(ModelEffort v) {
    return QLatin1String(kEfforts[std::size_t(v)].hint);
}
QString modelEffort::promptLine(ModelEffort v) {
    return QLatin1String(kEfforts[std::size_t(v)].line);
}

QString actionMode::label(ActionMode v) {
    return QLatin1String(kModes[std::size_t(v)].label);
}
QString actionMode::hint(ActionMode v) {
    return QLatin1String(kModes[std::size_t(v)].hint);
}
QString actionMode::promptLine(ActionMode v) {
    return QLatin1String(kModes[std::size_t(v)].line);
}

AnalysisPreferences::AnalysisPreferences(ModelEffort effort, ActionMode actionMode,
                                         bool screenContext, bool autoFileSearch,
                                         bool securityAudit, bool bugAudit)
    : m_effort(effort)
    , m_actionMode(actionMode)
    , m_screenContext(screenContext)
    , m_autoFileSearch(autoFileSearch)
    , m_securityAudit(securityAudit)
    , m_bugAudit(bugAudit) {}

QString AnalysisPreferences::toPromptDirectives() const {
    // Builds a fixed block of seven newline-ended lines. With the defaults, it includes "- Effort:
    // Balanced: produce a precise prompt…" and "- Use screen context: true".
    return QStringLiteral("ANALYSIS PREFERENCES:\n- Effort: ") + modelEffort::promptLine(m_effort) +
           QStringLiteral("\n- Mode: ") + actionMode::promptLine(m_actionMode) +
           QStringLiteral("\n- Use screen context: ") + boolText(m_screenContext) +
           QStringLiteral("\n- Auto-search similar project files: ") + boolText(m_autoFileSearch) +
           QStringLiteral("\n- Include security audit: ") + boolText(m_securityAudit) +
           QStringLiteral("\n- Include bug/regression audit: ") + boolText(m_bugAudit) +
           QStringLiteral("\n");
}

Json AnalysisPreferences::toMap() const {
    Json map = Json::object();
    // Stores each choice by its enum name, such as "balanced" or "promptOnly", not by number, so
    // the stored form does not depend on the enum order.
    map["effort"] = json::toStd(enumNames::name(m_effort));
    map["actionMode"] = json::toStd(enumNames::name(m_actionMode));
    map["screenContext"] = m_screenContext;
    map["autoFileSearch"] = m_autoFileSearch;
    map["securityAudit"] = m_securityAudit;
    map["bugAudit"] = m_bugAudit;
    return map;
}

AnalysisPreferences AnalysisPreferences::fromMap(const Json& map) {
    // Names are read back through the EnumNames specializations in the header, and each absent
    // flag reads as true.
    return AnalysisPreferences(
        enumNames::fromName<ModelEffort>(json::stringOr(map, "effort")),
        enumNames::fromName<ActionMode>(json::stringOr(map, "actionMode")),
        json::boolOr(map, "screenContext", true), json::boolOr(map, "autoFileSearch", true),
        json::boolOr(map, "securityAudit", true), json::boolOr(map, "bugAudit", true));
}

AnalysisPreferences AnalysisPreferences::copyWith(std::optional<ModelEffort> effort,
                                                  std::optional<ActionMode> mode,
                                                  std::optional<bool> screenContext,
                                                  std::optional<bool> autoFileSearch,
                                                  std::optional<bool> securityAudit,
                                                  std::optional<bool> bugAudit) const {
    // Each unset argument keeps the current value, so copyWith(std::nullopt, ActionMode::autoEdit)
    // changes only the mode. Passing false for a flag does change it, because an engaged optional
    // that holds false still counts as set.
    return AnalysisPreferences(
        effort.value_or(m_effort), mode.value_or(m_actionMode),
        screenContext.value_or(m_screenContext), autoFileSearch.value_or(m_autoFileSearch),
        securityAudit.value_or(m_securityAudit), bugAudit.value_or(m_bugAudit));
}
