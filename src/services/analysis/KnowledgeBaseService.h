#pragma once

#include "core/Json.h"
#include "core/Result.h"
#include "platform/AssetStore.h"

#include <optional>

// The four curated knowledge tables that every request embeds, loaded once per window.
class KnowledgeBaseService {
public:
    static constexpr const char* kStackPatterns = "assets/knowledge/stack_patterns.json";
    static constexpr const char* kSecurityPatterns = "assets/knowledge/security_patterns.json";
    static constexpr const char* kDesignHeuristics = "assets/knowledge/design_heuristics.json";
    static constexpr const char* kToolSyntax = "assets/knowledge/tool_syntax.json";

    explicit KnowledgeBaseService(const AssetStore& assets)
        : m_assets(assets) {}

    // Fails (with the path in its sentence) when a file is missing or not JSON; a top level
    // that is not an object becomes an empty table.
    Result<void> loadAll();

    // The entry under the normalised key, when it is an object.
    std::optional<Json> getStackPatterns(const QString& key) const;
    std::optional<Json> getToolSyntax(const QString& toolName) const;
    // The whole tables ("{}" until loaded).
    const Json& securityPatterns() const { return m_securityPatterns; }
    const Json& designHeuristics() const { return m_designHeuristics; }

    // Lower case, blanks turned into underscores.
    static QString key(const QString& text);

private:
    Result<Json> decode(const char* path) const;
    static std::optional<Json> entry(const Json& table, const QString& key);

    const AssetStore& m_assets;
    Json m_stackPatterns = Json::object();
    Json m_securityPatterns = Json::object();
    Json m_designHeuristics = Json::object();
    Json m_toolSyntax = Json::object();
};
