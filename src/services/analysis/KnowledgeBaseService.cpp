/*
 * Loads four JSON knowledge tables from bundled resources and looks entries up by a normalised
 * key.
 */
#include "services/analysis/KnowledgeBaseService.h"

#include <QtCore/qglobal.h>

// The resources live in a static library; naming their initialiser keeps the linker from
// dropping them.
static void initKnowledgeResources() {
    Q_INIT_RESOURCE(knowledge);
}

QString KnowledgeBaseService::key(const QString& text) {
    // For example "Next JS" becomes "next_js".
    return text.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

Result<Json> KnowledgeBaseService::decode(const char* path) const {
    const auto bytes = m_assets.read(QLatin1String(path));
    if (!bytes)
        return Result<Json>::failure(
            QStringLiteral("The knowledge file %1 is missing.").arg(QLatin1String(path)));
    auto value = json::parse(bytes->toStdString());
    if (!value)
        return Result<Json>::failure(
            QStringLiteral("The knowledge file %1 is not valid JSON.").arg(QLatin1String(path)));
    // Valid JSON whose top level is not an object, such as an array, becomes an empty table.
    return value->is_object() ? std::move(*value) : Json::object();
}

Result<void> KnowledgeBaseService::loadAll() {
    initKnowledgeResources();
    // Loading stops at the first failure. Tables read before it keep their new contents, and the
    // rest keep what they held.
    const std::pair<const char*, Json*> tables[] = {
        {kStackPatterns, &m_stackPatterns},
        {kSecurityPatterns, &m_securityPatterns},
        {kDesignHeuristics, &m_designHeuristics},
        {kToolSyntax, &m_toolSyntax},
    };
    for (const auto& [path, table] : tables) {
        auto decoded = decode(path);
        if (!decoded)
            return Result<void>::failure(decoded.error());
        *table = std::move(decoded.value());
    }
    return Result<void>::success();
}

std::optional<Json> KnowledgeBaseService::entry(const Json& table, const QString& k) {
    // Only the caller's text is normalised, so keys in the files must already be lower case with
    // underscores to be found.
    const auto it = table.find(json::toStd(key(k)));
    if (it == table.end() || !it->is_object())
        return std::nullopt;
    return *it;
}

std::optional<Json> KnowledgeBaseService::getStackPatterns(const QString& k) const {
    return entry(m_stackPatterns, k);
}

std::optional<Json> KnowledgeBaseService::getToolSyntax(const QString& toolName) const {
    return entry(m_toolSyntax, toolName);
}
