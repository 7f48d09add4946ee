/*
 * Tests for the knowledge base service, which loads four JSON assets through an AssetStore and
 * answers lookups by stack, tool and category. The first test reads the shipped assets through
 * QtAssetStore and checks that every stack and tool entry carries the fields later placed in
 * prompts. The second feeds hand-written JSON through an in-memory store. It pins what lookups
 * return before loading, how values that are not objects are treated, and how broken or absent
 * files fail the load.
 */
#include "platform/QtAssetStore.h"
#include "services/analysis/KnowledgeBaseService.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Serves assets from the files hash, so a test can set, change or remove one file between loadAll
// calls.
class MapAssetStore final : public AssetStore {
public:
    std::optional<QByteArray> read(const QString& path) const override {
        const auto it = files.find(path);
        // A path that is not in the hash yields nullopt, and the last check of the second test
        // shows that loadAll then fails.
        return it == files.end() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    QHash<QString, QByteArray> files;
};

TEST(KnowledgeBase, ShippedFilesCarryTheFieldsTheModelIsToldToUse) {
    QtAssetStore assets;
    KnowledgeBaseService knowledge(assets);
    ASSERT_TRUE(knowledge.loadAll().ok());
    for (const char* stack :
         {"nextjs", "react", "vue", "svelte", "vanilla_js", "tailwind", "bootstrap", "unknown"}) {
        const auto entry = knowledge.getStackPatterns(QLatin1String(stack));
        ASSERT_TRUE(entry) << stack;
        const Json* patterns = json::array(*entry, "patterns");
        ASSERT_TRUE(patterns && !patterns->empty()) << stack;
        for (const Json& p : *patterns)
            EXPECT_TRUE(json::string(p, "fix_template")) << stack;
    }
    ASSERT_FALSE(knowledge.securityPatterns().empty());
    for (const auto& [name, pattern] : knowledge.securityPatterns().items())
        EXPECT_TRUE(json::string(pattern, "description_template")) << name;
    for (const char* heuristic : {"contrast_ratio", "spacing_consistency"})
        EXPECT_TRUE(knowledge.designHeuristics().contains(heuristic));
    for (const char* tool :
         {"Cursor", "Windsurf", "Claude Code", "Codex", "v0", "GitHub Copilot", "Other"}) {
        const auto entry = knowledge.getToolSyntax(QLatin1String(tool));
        ASSERT_TRUE(entry) << tool;
        EXPECT_TRUE(json::string(*entry, "convention")) << tool;
        EXPECT_TRUE(json::string(*entry, "format_hint")) << tool;
    }
    // A tool that is not listed gets no entry, so this lookup has no default to fall back on.
    EXPECT_FALSE(knowledge.getToolSyntax("Zed"));
}

TEST(KnowledgeBase, LoadingRulesAndLookups) {
    MapAssetStore assets;
    assets.files = {
        {KnowledgeBaseService::kStackPatterns, R"({"react":{"a":1},"vue":"not an object"})"},
        {KnowledgeBaseService::kSecurityPatterns, R"([1,2])"},
        {KnowledgeBaseService::kDesignHeuristics, R"({"b":2})"},
        {KnowledgeBaseService::kToolSyntax, R"({"claude_code":{"convention":"c"}})"},
    };
    KnowledgeBaseService knowledge(assets);
    // Before loadAll runs, lookups are empty and securityPatterns dumps as an empty object.
    EXPECT_FALSE(knowledge.getStackPatterns("react"));
    EXPECT_EQ(json::dumpStd(knowledge.securityPatterns()), "{}");
    ASSERT_TRUE(knowledge.loadAll().ok());
    // The lookup ignores case, so "React" finds the "react" key. "vue" maps to a string rather
    // than an object and is not returned. The top-level array in the security file leaves
    // securityPatterns empty without failing the load.
    EXPECT_EQ(json::dumpStd(*knowledge.getStackPatterns("React")), R"({"a":1})");
    EXPECT_FALSE(knowledge.getStackPatterns("vue"));
    EXPECT_EQ(json::dumpStd(knowledge.securityPatterns()), "{}");
    // The display name "Claude Code" finds the "claude_code" key.
    EXPECT_TRUE(knowledge.getToolSyntax("Claude Code"));

    // One malformed file fails the whole load, and the error message names that file.
    assets.files[KnowledgeBaseService::kDesignHeuristics] = "{broken";
    const auto broken = knowledge.loadAll();
    ASSERT_FALSE(broken.ok());
    EXPECT_TRUE(broken.error().contains("design_heuristics.json"));
    // A missing file also fails the load, even after the broken file is repaired.
    assets.files.remove(KnowledgeBaseService::kToolSyntax);
    assets.files[KnowledgeBaseService::kDesignHeuristics] = "{}";
    EXPECT_FALSE(knowledge.loadAll().ok());
}

} // namespace
