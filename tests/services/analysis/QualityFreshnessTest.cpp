/*
 * Tests for two static services. ResponseQualityService::evaluate checks a drafted prompt against
 * project intelligence, the list of known project files and the audit preferences, and reports
 * passes, warnings and failures with a status and a summary. ResponseFreshnessService::looksStale
 * flags a draft that repeats an earlier improved prompt for a different rough request, and it
 * compares texts through normalize, tokens and similarity. The helpers build drafts and prompts
 * with exact word counts, and kNoAudits isolates the checks on prompt shape.
 */
#include "services/analysis/ResponseFreshnessService.h"
#include "services/analysis/ResponseQualityService.h"

#include <gtest/gtest.h>

namespace {

// Builds a response from a prompt and an optional issue list, with no value in the third field.
VellaroResponse draft(const QString& prompt, QStringList issues = {}) {
    return VellaroResponse(prompt, std::move(issues), std::nullopt);
}

// Joins n copies of one word with spaces, so words(150) counts as exactly 150 words.
QString words(int n) {
    QStringList w;
    for (int i = 0; i < n; ++i)
        w << QStringLiteral("fix");
    return w.join(QLatin1Char(' '));
}

// Both false flags turn off the security and bug audits. The audit test below shows that default
// preferences leave both on, because their warnings appear there.
const AnalysisPreferences kNoAudits = AnalysisPreferences().copyWith({}, {}, {}, {}, false, false);

TEST(ResponseQuality, CountsWordsAtTheLimit) {
    // 150 words is still within the limit and 151 is the first count over it. The long-prompt
    // warning then comes first among the warnings.
    const auto at = ResponseQualityService::evaluate({}, {}, kNoAudits, draft(words(150)));
    EXPECT_TRUE(at.passes().contains("Prompt is short enough to paste quickly."));
    const auto over = ResponseQualityService::evaluate({}, {}, kNoAudits, draft(words(151)));
    EXPECT_EQ(over.warnings().first(), "Prompt is long; consider editing before pasting.");
}

TEST(ResponseQuality, ChecksFileReferencesAgainstTheSnapshot) {
    struct Case {
        const char* prompt;
        QStringList known;
        std::optional<QString> failure;
    };
    // The cases show how references are matched. "@src/App.tsx" matches "web/src/app.tsx"
    // regardless of case. "@lib/util.ts" matches the backslash path that starts with ".\".
    // "@App.tsx" does not match "MyApp.tsx", so a reference is not a bare substring match.
    const QStringList web{"web/src/app.tsx", ".\\lib\\util.ts"};
    const Case cases[] = {
        {"In @src/App.tsx, fix the header.", web, std::nullopt},
        {"In @lib/util.ts and @./web/src/app.tsx, fix it.", web, std::nullopt},
        {"In @App.tsx, fix it.", {"web/src/MyApp.tsx"}, "Unknown file reference: @App.tsx."},
        {"Fix @src/App.tsx, then @src/Nope.vue.", web, "Unknown file reference: @src/Nope.vue."},
    };
    for (const Case& c : cases) {
        const auto r = ResponseQualityService::evaluate({}, c.known, kNoAudits,
                                                        draft(QString::fromUtf8(c.prompt)));
        // A single unknown reference makes the report failed, and the failure text becomes the
        // summary.
        if (c.failure) {
            EXPECT_EQ(r.failures(), QStringList{*c.failure}) << c.prompt;
            EXPECT_EQ(r.status(), ResponseQualityStatus::failed);
            EXPECT_EQ(r.summary(), *c.failure);
        } else {
            EXPECT_TRUE(r.failures().isEmpty()) << c.prompt;
            EXPECT_TRUE(
                r.passes().contains("All @file references match the selected project snapshot."));
            EXPECT_EQ(r.status(), ResponseQualityStatus::passed) << c.prompt;
        }
    }
}

TEST(ResponseQuality, WarnsWithoutReferencesOrAction) {
    // With no known files the reference check cannot run. That gives only a warning, so the status
    // is warning and the summary is that text.
    const auto noFiles =
        ResponseQualityService::evaluate({}, {}, kNoAudits, draft("Fix the header."));
    EXPECT_EQ(noFiles.warnings(),
              QStringList{"No project files were available for reference checking."});
    EXPECT_EQ(noFiles.status(), ResponseQualityStatus::warning);
    EXPECT_EQ(noFiles.summary(), "No project files were available for reference checking.");

    // With known files but no @reference, the concrete-file warning comes first. "Look at" is not
    // counted as an action verb, so the broad-prompt warning follows.
    const auto vague =
        ResponseQualityService::evaluate({}, {"a.ts"}, kNoAudits, draft("Look at the header."));
    EXPECT_EQ(vague.warnings(),
              (QStringList{"Prompt does not reference a concrete project file.",
                           "Prompt may be too broad; it needs a clearer action verb."}));
    // A Cyrillic imperative counts as an implementation action, so the action check does not rely
    // on English verbs only.
    const auto russian = ResponseQualityService::evaluate(
        {}, {}, kNoAudits,
        draft(QString::fromUtf8(
            "\u0418\u0441\u043f\u0440\u0430\u0432\u044c \u0448\u0430\u043f\u043a\u0443")));
    EXPECT_TRUE(russian.passes().contains("Prompt contains a concrete implementation action."));
}

TEST(ResponseQuality, AuditMentionsAndRecommendedChecks) {
    ProjectIntelligence intelligence;
    intelligence.recommendedChecks = {"npm run lint", "npm test"};
    const AnalysisPreferences audits;
    // Both audits are on by default. A prompt with no safety wording, no issues and neither
    // recommended check collects these four warnings in this order.
    const auto bare = ResponseQualityService::evaluate(intelligence, {}, audits, draft("Fix it."));
    EXPECT_EQ(
        bare.warnings(),
        (QStringList{"No project files were available for reference checking.",
                     "Security audit is enabled, but the prompt does not mention safety checks.",
                     "Bug audit is enabled, but no bug/regression check is visible.",
                     "Prompt does not mention the recommended project checks."}));
    // With issues in the draft the bug rule does not run; mentions satisfy the others.
    const auto covered = ResponseQualityService::evaluate(
        intelligence, {}, audits,
        draft("Fix it, keep the API key out of logs, then run NPM TEST.", {"x", "y"}));
    // "API key" counts as a safety mention. "NPM TEST" matches "npm test" despite the case, and
    // mentioning one of the two recommended checks is enough.
    EXPECT_EQ(covered.warnings(),
              QStringList{"No project files were available for reference checking."});
    // A report with no passes, warnings or failures falls back to the usable summary and the
    // status name "passed".
    const ResponseQualityReport empty({}, {}, {});
    EXPECT_EQ(empty.summary(), "Prompt shape looks usable.");
    EXPECT_EQ(empty.statusName(), "passed");
}

PromptHistoryEntry entry(const QString& rough, const QString& improved) {
    PromptHistoryEntry e;
    e.roughPrompt = rough;
    e.improvedPrompt = improved;
    return e;
}

TEST(ResponseFreshness, StaleOnlyForTheSameAnswerToAnotherRequest) {
    const QString answer =
        QStringLiteral("In @src/App.tsx, change the header background to navy and keep spacing.");
    const QList<PromptHistoryEntry> history{entry("make the header navy", answer)};
    // The trailing "!" is removed by normalisation, so the draft equals the earlier answer while
    // the request differs, which makes it stale.
    EXPECT_TRUE(ResponseFreshnessService::looksStale(history, draft(answer + "!"),
                                                     "add a footer with links"));
    // Repeating the same answer for the same rough request is not stale.
    EXPECT_FALSE(
        ResponseFreshnessService::looksStale(history, draft(answer), "make the header navy"));
    // A different answer to the new request is not stale even though the history has an entry.
    EXPECT_FALSE(ResponseFreshnessService::looksStale(
        history, draft("In @src/Footer.tsx, add a footer with three links."),
        "add a footer with links"));
    // A blank request is never judged stale.
    EXPECT_FALSE(ResponseFreshnessService::looksStale(history, draft(answer), "   "));
    // 23 characters after normalising: never stale.
    const QString short23 = QStringLiteral("abcdefghij klmnopqrst u");
    ASSERT_EQ(ResponseFreshnessService::normalize(short23).size(), 23);
    EXPECT_FALSE(ResponseFreshnessService::looksStale({entry("x y z", short23)}, draft(short23),
                                                      "something else"));
}

TEST(ResponseFreshness, NormalisesAndComparesTokenSets) {
    // Normalising lowercases the text and collapses spaces and tabs. It drops the "!!" and the
    // parentheses but keeps "@", "/" and "." inside the reference, and it keeps accented letters.
    EXPECT_EQ(
        ResponseFreshnessService::normalize("  Fix   THE\tbutton!!  (@a/b.ts) \u00e9t\u00e9 "),
        QString::fromUtf8("fix the button @a/b.ts \u00e9t\u00e9"));
    // Identical strings score 1.0. The two-letter words in "ab cd" against "ab ce" give 0.0, not a
    // share of the common "ab".
    EXPECT_DOUBLE_EQ(ResponseFreshnessService::similarity("ab cd", "ab cd"), 1.0);
    EXPECT_DOUBLE_EQ(ResponseFreshnessService::similarity("ab cd", "ab ce"), 0.0);
    EXPECT_DOUBLE_EQ(ResponseFreshnessService::similarity("", "abc"), 0.0);
    // The 0.6 is 3 shared tokens (fix, the, button) out of 5 distinct tokens across both strings
    // (those three plus red and blue).
    EXPECT_DOUBLE_EQ(
        ResponseFreshnessService::similarity("fix the red button", "fix the blue button"), 0.6);
    // ё and accented letters separate tokens.
    EXPECT_EQ(
        ResponseFreshnessService::tokens(QString::fromUtf8("\u0451\u0436\u0438\u043a caf\u00e9s")),
        (QSet<QString>{"caf", QString::fromUtf8("\u0436\u0438\u043a")}));
}

} // namespace
