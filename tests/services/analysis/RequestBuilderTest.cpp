/*
 * Tests for VellaroRequestBuilder, which assembles the model prompt from a user profile, a project
 * context, the recent history, optional audit and intelligence reports, analysis preferences and
 * knowledge-base entries. The fixture loads a small in-memory knowledge base and makes builders
 * with a chosen tool list, stack, analysis count, history, reports and frustration flag. One test
 * pins the whole prompt byte for byte, and another pins the fallback text used when data is
 * absent. Two static helpers are also covered, the stack-to-key mapping and the 80-character
 * preview, along with the cap on the audit block.
 */
#include "services/analysis/VellaroRequestBuilder.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// The assets include a tool entry with no format_hint and a "windsurf" value that is a string
// rather than an object, so the fallback paths can be reached. They also have entries for
// "vanilla_js" and "unknown" but none for "svelte".
class MapAssets final : public AssetStore {
public:
    std::optional<QByteArray> read(const QString& path) const override {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    QHash<QString, QByteArray> files{
        {KnowledgeBaseService::kStackPatterns,
         R"({"nextjs":{"name":"Next.js","patterns":[{"id":"x","fix_template":"In {file}, add \"use client\" — once."}]},"vanilla_js":{"v":1},"unknown":{"u":1}})"},
        {KnowledgeBaseService::kSecurityPatterns,
         R"({"secret":{"description_template":"Key in {file}."}})"},
        {KnowledgeBaseService::kDesignHeuristics, R"({"contrast_ratio":{"rule":"4.5:1"}})"},
        {KnowledgeBaseService::kToolSyntax,
         R"({"claude_code":{"convention":"Use CLAUDE.md.","format_hint":"Name files."},"cursor":{"convention":"Use @file."},"windsurf":"nope"})"},
    };
};

// A fixed instant keeps the profile and context timestamps the same on every run.
const LocalDateTime kAt = LocalDateTime::fromMicrosSinceEpoch(1'760'000'000'000'000);

class RequestBuilderTest : public ::testing::Test {
protected:
    // The builders read the knowledge base, so it must load first, and a failed load stops the
    // test here.
    void SetUp() override { ASSERT_TRUE(knowledge.loadAll().ok()); }

    // analyses is the number of analyses already run, and the prompt shows that count plus one.
    // withReports adds one high-severity security issue and a filled intelligence record.
    // frustrated appends the calm-tone note after the history.
    VellaroRequestBuilder builder(QStringList tools, QString stack, int analyses,
                                  QList<PromptHistoryEntry> history, bool withReports,
                                  bool frustrated) const {
        const UserProfile profile(ExperienceLevel::developer, tools, ProjectFocus::saas,
                                  ToneLevel::technical, kAt);
        const ProjectContext context(
            QStringLiteral("/p/shop"), stack,
            {QStringLiteral("app/page.tsx"), QStringLiteral("package.json")}, kAt, kAt, analyses,
            false);
        std::optional<ProjectAuditReport> audit;
        std::optional<ProjectIntelligence> intelligence;
        if (withReports) {
            audit = ProjectAuditReport({ProjectAuditIssue(
                ProjectAuditCategory::security, ProjectAuditSeverity::high,
                QStringLiteral("Key in code"), QStringLiteral("Move it to the server."),
                QStringLiteral("src/api.ts"))});
            ProjectIntelligence i;
            i.summary = QStringLiteral("shop uses Next.js; key roots: app.");
            i.packageManager = QStringLiteral("npm");
            i.toolchain = {QStringLiteral("Next.js"), QStringLiteral("TypeScript")};
            i.sourceRoots = {QStringLiteral("app")};
            i.recommendedChecks = {QStringLiteral("npm run lint")};
            intelligence = i;
        }
        // Only the effort is set to deep, which is why the prompt's effort line reads "Deep",
        // while the other preferences keep their defaults of true.
        return VellaroRequestBuilder(knowledge, profile, context, history, audit, intelligence,
                                     AnalysisPreferences().copyWith(ModelEffort::deep), frustrated);
    }

    // knowledge is built from assets, and members initialise in declaration order, so assets has
    // to stay declared first.
    MapAssets assets;
    KnowledgeBaseService knowledge{assets};
};

PromptHistoryEntry past(const QString& rough, const QString& improved) {
    PromptHistoryEntry e;
    e.roughPrompt = rough;
    e.improvedPrompt = improved;
    return e;
}

TEST_F(RequestBuilderTest, FullPromptByteForByte) {
    // The two improved prompts sit on either side of the preview limit. Eighty characters appear
    // whole, and eighty-two are cut to eighty followed by "...".
    const QString eighty(80, QLatin1Char('a'));
    const auto b =
        builder({QStringLiteral("Claude Code"), QStringLiteral("Cursor")},
                QStringLiteral("Next.js + Tailwind"), 2,
                {past(QStringLiteral("fix header"), eighty),
                 past(QStringLiteral("make \"it\" blue"), eighty + QStringLiteral("bc"))},
                true, true);
    // Several details in the expected text are deliberate. The tool convention is taken from
    // "Claude Code", the first tool listed, and is joined to its format hint by a space. Analysis
    // count 2 is shown as #3. The "Next.js + Tailwind" stack gets the compact nextjs entry. The
    // audit line reads "[severity/category] @file: title — detail". History quotes are written
    // without escaping the inner quotes.
    const QString expected =
        QStringLiteral("USER PROFILE:\n- Experience: ") +
        experienceLevel::promptDescription(ExperienceLevel::developer) +
        QStringLiteral("\n- Primary tools: Claude Code, Cursor\n- Building: ") +
        projectFocus::promptDescription(ProjectFocus::saas) +
        QStringLiteral("\n- Preferred tone: ") +
        toneLevel::promptDescription(ToneLevel::technical) +
        QStringLiteral(
            "\n\n\tPROJECT CONTEXT:\n\t- Stack: Next.js + Tailwind\n"
            "\t- Files in project: app/page.tsx, package.json\n"
            "\t- This is analysis #3 for this project\n\n"
            "PROJECT INTELLIGENCE:\n- Summary: shop uses Next.js; key roots: app.\n"
            "- Package manager: npm\n- Toolchain: Next.js, TypeScript\n- Source roots: app\n"
            "- Entrypoints: None detected\n- Important files: None detected\n"
            "- Recommended checks: npm run lint\n- Risk flags: None detected\n"
            "\n\n"
            "LOCAL AUDIT:\n- [high/security] @src/api.ts: Key in code \u2014 Move it to the server."
            "\n\n"
            "ANALYSIS PREFERENCES:\n"
            "- Effort: Deep: inspect relationships between files and include implementation "
            "constraints.\n"
            "- Mode: Output a copy-ready prompt for the target coding tool.\n"
            "- Use screen context: true\n- Auto-search similar project files: true\n"
            "- Include security audit: true\n- Include bug/regression audit: true\n"
            "\n\n\tKNOWLEDGE BASE \u2014 known patterns for this stack:\n"
            "{\"name\":\"Next.js\",\"patterns\":[{\"id\":\"x\",\"fix_template\":\"In {file}, add "
            "\\\"use client\\\" \u2014 once.\"}]}"
            "\n\nTARGET TOOL FORMATTING CONVENTION:\nUse CLAUDE.md. Name files."
            "\n\n\tSECURITY PATTERNS TO CHECK (only apply if security_audit=true):\n"
            "{\"secret\":{\"description_template\":\"Key in {file}.\"}}"
            "\n\nDESIGN HEURISTICS FOR VISUAL ANALYSIS:\n{\"contrast_ratio\":{\"rule\":\"4.5:1\"}}"
            "\n\nRECENT HISTORY (most recent last):\n"
            "- User asked: \"fix header\" \u2192 Improved to: \"") +
        eighty + QStringLiteral("\"\n- User asked: \"make \"it\" blue\" \u2192 Improved to: \"") +
        eighty +
        QStringLiteral(
            "...\""
            "\nNOTE: The user's tone suggests frustration (repeated issue or urgency). Keep the\n"
            "improved_prompt focused and the issues[] descriptions calm and solution-first \u2014\n"
            "do not add extra commentary, get straight to the fix."
            "\n\nCURRENT REQUEST:\nPROJECT FILES:\n=== app/page.tsx ===\nexport default 1"
            "\n\n\tUSER PROMPT:\n\tmake the header sticky"
            "\n\n\tbug_audit: true\n\tsecurity_audit: true\n\t");
    // The file block and the user prompt are placed verbatim near the end, followed by the two
    // audit flags. The security flag reads true here, matching the default preference.
    EXPECT_EQ(b.buildFullPrompt(QStringLiteral("=== app/page.tsx ===\nexport default 1"),
                                QStringLiteral("make the header sticky")),
              expected);
}

TEST_F(RequestBuilderTest, FallbacksWhenNothingIsKnown) {
    // No tools, a stack with no key in the store, zero past analyses and no reports: every
    // optional section should show its fallback text.
    const auto b = builder({}, QStringLiteral("Svelte"), 0, {}, false, false);
    const QString block = b.buildContextBlock();
    EXPECT_TRUE(block.contains("\n- Primary tools: \n- Building: "));
    EXPECT_TRUE(block.contains("This is analysis #1 for this project"));
    EXPECT_TRUE(block.contains("PROJECT INTELLIGENCE:\n- Not available yet; rely on provided files "
                               "and ask the coding agent to inspect related files if needed.\n\n"
                               "LOCAL AUDIT:\n- Not run for this request.\n\n"));
    EXPECT_TRUE(block.contains(QString::fromUtf8("for this stack:\nNo specific patterns for this "
                                                 "stack \u2014 use general best practices.")));
    // No tool listed: the cursor entry, whose missing format hint reads "null".
    EXPECT_TRUE(block.contains("CONVENTION:\nUse @file. null\n\n"));
    // With no history, the block ends with the fixed no-analyses line rather than an empty list.
    EXPECT_TRUE(block.endsWith(
        "RECENT HISTORY (most recent last):\nNo previous analyses for this project."));
    // The "windsurf" value is not an object, so the general convention text is used instead.
    EXPECT_TRUE(builder({"Windsurf"}, "Unknown", 0, {}, false, false)
                    .buildContextBlock()
                    .contains("CONVENTION:\nUse general clear technical instructions.\n"));
    // "Unknown" has its own entry and dumps it, unlike "Svelte", which has no key and gets the
    // general-practices line.
    EXPECT_TRUE(builder({"Zed"}, "Unknown", 0, {}, false, false)
                    .buildContextBlock()
                    .contains("for this stack:\n{\"u\":1}\n"));
}

TEST(RequestBuilder, KnowledgeKeysAndPreview) {
    struct Case {
        const char* stack;
        const char* key;
    };
    // The multi-framework cases fix which name wins: Next.js and vanilla win over Tailwind,
    // Tailwind wins over Svelte, and Vue wins over Bootstrap. An unrecognised stack is lowercased
    // with spaces turned into underscores, as "Solid Start" shows.
    const Case cases[] = {
        {"Next.js + Tailwind", "nextjs"},
        {"React", "react"},
        {"Vanilla HTML/CSS/JS + Tailwind", "vanilla_js"},
        {"Svelte + Tailwind", "tailwind"},
        {"Svelte", "svelte"},
        {"Unknown", "unknown"},
        {"Bootstrap + Vue", "vue"},
        {"Solid Start", "solid_start"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VellaroRequestBuilder::knowledgeKeyFor(QLatin1String(c.stack)), c.key) << c.stack;
    // Eighty characters pass through unchanged, and eighty-one are cut to eighty with "..." added.
    EXPECT_EQ(VellaroRequestBuilder::preview(QString(80, 'x')), QString(80, 'x'));
    EXPECT_EQ(VellaroRequestBuilder::preview(QString(81, 'x')), QString(80, 'x') + "...");
}

TEST(RequestBuilder, AuditBlockListsAtMostEightIssues) {
    QList<ProjectAuditIssue> issues;
    // Twelve issues go in, but only the first eight (t0 to t7) are listed. The header plus eight
    // lines, with no trailing newline, gives 8 newlines. Issues without a file omit the "@file:"
    // part.
    for (int i = 0; i < 12; ++i)
        issues << ProjectAuditIssue(ProjectAuditCategory::bug, ProjectAuditSeverity::warning,
                                    QStringLiteral("t%1").arg(i), QStringLiteral("d"),
                                    std::nullopt);
    const QString block = ProjectAuditReport(issues).toPromptBlock();
    EXPECT_EQ(block.count('\n'), 8);
    EXPECT_TRUE(block.endsWith("- [warning/bug] t7 \u2014 d"));
}

} // namespace
