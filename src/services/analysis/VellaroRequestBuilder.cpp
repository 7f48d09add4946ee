/*
 * Assembles the single text sent to the generation model. First comes a context block built from
 * the user profile, project context, optional intelligence and audit reports, analysis
 * preferences, knowledge-base entries and recent history. The project files, the user's request
 * and the two audit flags follow it. Missing optional parts are replaced by fixed sentences. The
 * knowledge service is held by reference and must outlive the builder; everything else is copied
 * in at construction.
 */
#include "services/analysis/VellaroRequestBuilder.h"

namespace {

QString boolText(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// A missing field reads "null", as a JSON lookup would give.
QString fieldText(const Json& entry, const char* key) {
    // Strings come out unquoted; numbers, booleans, arrays and objects come out as their JSON
    // text, so {"convention": 3} reads "3".
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return QStringLiteral("null");
    return it->is_string() ? json::toQ(it->get_ref<const std::string&>()) : json::dump(*it);
}

} // namespace

VellaroRequestBuilder::VellaroRequestBuilder(const KnowledgeBaseService& knowledge,
                                             UserProfile profile, ProjectContext projectContext,
                                             QList<PromptHistoryEntry> recentHistory,
                                             std::optional<ProjectAuditReport> auditReport,
                                             std::optional<ProjectIntelligence> projectIntelligence,
                                             AnalysisPreferences preferences, bool frustrated)
    : m_knowledge(knowledge)
    , m_profile(std::move(profile))
    , m_projectContext(std::move(projectContext))
    , m_recentHistory(std::move(recentHistory))
    , m_auditReport(std::move(auditReport))
    , m_projectIntelligence(std::move(projectIntelligence))
    , m_preferences(preferences)
    , m_frustrated(frustrated) {}

QString VellaroRequestBuilder::knowledgeKeyFor(const QString& detectedStack) {
    const QString lower = detectedStack.toLower();
    // Rules are tried in order and match substrings, so "Next.js with React" maps to nextjs, not
    // react; a stack matching none falls back to the knowledge base's own key.
    const std::pair<const char*, const char*> rules[] = {
        {"next", "nextjs"},        {"react", "react"},         {"vue", "vue"},
        {"vanilla", "vanilla_js"}, {"bootstrap", "bootstrap"}, {"tailwind", "tailwind"},
    };
    for (const auto& [needle, key] : rules)
        if (lower.contains(QLatin1String(needle)))
            return QLatin1String(key);
    return KnowledgeBaseService::key(detectedStack);
}

QString VellaroRequestBuilder::preview(const QString& text) {
    // A 100-unit text becomes 80 units plus "...", 83 in all; a text of exactly 80 units stays as
    // it is.
    return text.size() > 80 ? text.left(80) + QStringLiteral("...") : text;
}

QString VellaroRequestBuilder::toolLine() const {
    // With no tools in the profile the lookup uses "cursor"; an entry missing either field still
    // yields a line, with "null" in that field's place.
    const QString tool = m_profile.primaryTools().isEmpty() ? QStringLiteral("cursor")
                                                            : m_profile.primaryTools().first();
    const auto entry = m_knowledge.getToolSyntax(tool);
    if (!entry)
        return QStringLiteral("Use general clear technical instructions.");
    return fieldText(*entry, "convention") + QLatin1Char(' ') + fieldText(*entry, "format_hint");
}

QString VellaroRequestBuilder::historyLines() const {
    if (m_recentHistory.isEmpty())
        return QStringLiteral("No previous analyses for this project.");
    QStringList lines;
    // The rough prompt goes in whole, the improved one only as a preview, in the list's own order.
    for (const PromptHistoryEntry& e : m_recentHistory)
        lines << QStringLiteral("- User asked: \"") + e.roughPrompt +
                     QStringLiteral("\" \u2192 Improved to: \"") + preview(e.improvedPrompt) +
                     QLatin1Char('"');
    return lines.join(QLatin1Char('\n'));
}

QString VellaroRequestBuilder::buildContextBlock() const {
    QString out;
    out += QStringLiteral("USER PROFILE:\n- Experience: ") +
           experienceLevel::promptDescription(m_profile.experienceLevel());
    out +=
        QStringLiteral("\n- Primary tools: ") + m_profile.primaryTools().join(QStringLiteral(", "));
    out += QStringLiteral("\n- Building: ") +
           projectFocus::promptDescription(m_profile.projectFocus());
    out += QStringLiteral("\n- Preferred tone: ") +
           toneLevel::promptDescription(m_profile.tonePreference());
    out += QStringLiteral("\n\n\tPROJECT CONTEXT:\n\t- Stack: ") + m_projectContext.detectedStack();
    out += QStringLiteral("\n\t- Files in project: ") +
           m_projectContext.fileNames().join(QStringLiteral(", "));
    // The count is widened before adding one, so the text names the analysis about to run: after 4
    // earlier analyses it says #5.
    out += QStringLiteral("\n\t- This is analysis #") +
           QString::number(qint64(m_projectContext.totalAnalysesCount()) + 1) +
           QStringLiteral(" for this project\n\n");
    out +=
        m_projectIntelligence
            ? m_projectIntelligence->toPromptBlock()
            : QStringLiteral("PROJECT INTELLIGENCE:\n- Not available yet; rely on provided files "
                             "and ask the coding agent to inspect related files if needed.");
    out += QStringLiteral("\n\n");
    out += m_auditReport ? m_auditReport->toPromptBlock()
                         : QStringLiteral("LOCAL AUDIT:\n- Not run for this request.");
    out += QStringLiteral("\n\n");
    // Security patterns and design heuristics below are always included, whatever the preferences;
    // the security heading tells the model to apply them only when security_audit is true.
    out += m_preferences.toPromptDirectives();
    out += QStringLiteral("\n\n\tKNOWLEDGE BASE \u2014 known patterns for this stack:\n");
    const auto stack =
        m_knowledge.getStackPatterns(knowledgeKeyFor(m_projectContext.detectedStack()));
    // Patterns found for the stack are inserted as raw JSON text.
    out += stack ? json::dump(*stack)
                 : QStringLiteral("No specific patterns for this stack \u2014 use general best "
                                  "practices.");
    out += QStringLiteral("\n\nTARGET TOOL FORMATTING CONVENTION:\n") + toolLine();
    out +=
        QStringLiteral("\n\n\tSECURITY PATTERNS TO CHECK (only apply if security_audit=true):\n") +
        json::dump(m_knowledge.securityPatterns());
    out += QStringLiteral("\n\nDESIGN HEURISTICS FOR VISUAL ANALYSIS:\n") +
           json::dump(m_knowledge.designHeuristics());
    out += QStringLiteral("\n\nRECENT HISTORY (most recent last):\n") + historyLines();
    if (m_frustrated)
        out += QStringLiteral(
            "\nNOTE: The user's tone suggests frustration (repeated issue or urgency). Keep the\n"
            "improved_prompt focused and the issues[] descriptions calm and solution-first \u2014\n"
            "do not add extra commentary, get straight to the fix.");
    return out;
}

QString VellaroRequestBuilder::buildFullPrompt(const QString& projectFiles,
                                               const QString& userPrompt) const {
    // The audit flags are repeated after the request as lowercase true/false, taken from the same
    // preferences as the directives in the context block.
    return buildContextBlock() + QStringLiteral("\n\nCURRENT REQUEST:\nPROJECT FILES:\n") +
           projectFiles + QStringLiteral("\n\n\tUSER PROMPT:\n\t") + userPrompt +
           QStringLiteral("\n\n\tbug_audit: ") + boolText(m_preferences.bugAudit()) +
           QStringLiteral("\n\tsecurity_audit: ") + boolText(m_preferences.securityAudit()) +
           QStringLiteral("\n\t");
}
