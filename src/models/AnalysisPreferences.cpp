#include "models/AnalysisPreferences.h"

#include <array>

namespace {

template <typename E> struct Choice {
    E value;
    const char* name;
    const char* label;
    const char* hint;
    const char* line;
};

constexpr std::array<Choice<ModelEffort>, 3> kEfforts{{
    {ModelEffort::fast, "fast", "Fast", "Quickest, lighter check",
     "Fast: prioritize the shortest accurate prompt; avoid extra diagnosis."},
    {ModelEffort::balanced, "balanced", "Balanced", "Good default",
     "Balanced: produce a precise prompt with enough context to implement safely."},
    {ModelEffort::deep, "deep", "Deep", "Slower, stricter checks",
     "Deep: inspect relationships between files and include implementation constraints."},
}};

constexpr std::array<Choice<ActionMode>, 3> kModes{{
    {ActionMode::promptOnly, "promptOnly", "Prompt", "Copy-ready instruction",
     "Output a copy-ready prompt for the target coding tool."},
    {ActionMode::fullAccess, "fullAccess", "Full access", "Inspects files first",
     "Write the prompt as if the coding agent has full local repository access and should "
     "inspect related files before editing."},
    {ActionMode::autoEdit, "autoEdit", "Auto edit", "Edits and runs checks",
     "Write the prompt as an auto-apply instruction: the coding agent should make the changes "
     "directly, run checks, and report changed files."},
}};

template <typename E, size_t N> const Choice<E>& find(const std::array<Choice<E>, N>& t, E v) {
    for (const auto& c : t)
        if (c.value == v)
            return c;
    return t.front();
}

template <typename E, size_t N>
E fromNameIn(const std::array<Choice<E>, N>& t, const QString& name, E fallback) {
    for (const auto& c : t)
        if (name == QLatin1String(c.name))
            return c.value;
    return fallback;
}

template <typename E, size_t N> QList<E> allOf(const std::array<Choice<E>, N>& t) {
    QList<E> out;
    for (const auto& c : t)
        out.append(c.value);
    return out;
}

QString boolText(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString modelEffort::name(ModelEffort v) {
    return QLatin1String(find(kEfforts, v).name);
}
QString modelEffort::label(ModelEffort v) {
    return QLatin1String(find(kEfforts, v).label);
}
QString modelEffort::hint(ModelEffort v) {
    return QLatin1String(find(kEfforts, v).hint);
}
QString modelEffort::promptLine(ModelEffort v) {
    return QLatin1String(find(kEfforts, v).line);
}
ModelEffort modelEffort::fromName(const QString& n) {
    return fromNameIn(kEfforts, n, ModelEffort::balanced);
}
QList<ModelEffort> modelEffort::all() {
    return allOf(kEfforts);
}

QString actionMode::name(ActionMode v) {
    return QLatin1String(find(kModes, v).name);
}
QString actionMode::label(ActionMode v) {
    return QLatin1String(find(kModes, v).label);
}
QString actionMode::hint(ActionMode v) {
    return QLatin1String(find(kModes, v).hint);
}
QString actionMode::promptLine(ActionMode v) {
    return QLatin1String(find(kModes, v).line);
}
ActionMode actionMode::fromName(const QString& n) {
    return fromNameIn(kModes, n, ActionMode::promptOnly);
}
QList<ActionMode> actionMode::all() {
    return allOf(kModes);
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
    map["effort"] = json::toStd(modelEffort::name(m_effort));
    map["actionMode"] = json::toStd(actionMode::name(m_actionMode));
    map["screenContext"] = m_screenContext;
    map["autoFileSearch"] = m_autoFileSearch;
    map["securityAudit"] = m_securityAudit;
    map["bugAudit"] = m_bugAudit;
    return map;
}

AnalysisPreferences AnalysisPreferences::fromMap(const Json& map) {
    return AnalysisPreferences(
        modelEffort::fromName(json::stringOr(map, "effort")),
        actionMode::fromName(json::stringOr(map, "actionMode")),
        json::boolOr(map, "screenContext", true), json::boolOr(map, "autoFileSearch", true),
        json::boolOr(map, "securityAudit", true), json::boolOr(map, "bugAudit", true));
}

AnalysisPreferences AnalysisPreferences::copyWith(std::optional<ModelEffort> effort,
                                                  std::optional<ActionMode> mode,
                                                  std::optional<bool> screenContext,
                                                  std::optional<bool> autoFileSearch,
                                                  std::optional<bool> securityAudit,
                                                  std::optional<bool> bugAudit) const {
    return AnalysisPreferences(
        effort.value_or(m_effort), mode.value_or(m_actionMode),
        screenContext.value_or(m_screenContext), autoFileSearch.value_or(m_autoFileSearch),
        securityAudit.value_or(m_securityAudit), bugAudit.value_or(m_bugAudit));
}
