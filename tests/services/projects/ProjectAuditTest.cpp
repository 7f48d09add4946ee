/*
 * Drives ProjectAuditService::evaluate over hand-built LoadedProject snapshots and checks the
 * ProjectAuditReport it returns. The tests cover which text fires which rule, how the two switches
 * gate rules, and sorting with the cut to eight. They also check the status, label and summary
 * wording, the JSON map form with its lenient reading, and the prompt block sent to the model.
 */
#include "services/projects/FileService.h"
#include "services/projects/ProjectAuditService.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Builds a snapshot whose fileNames follow the iteration order of `files`. `redacted` becomes
// redactedCount, which drives the file-less redaction issue.
LoadedProject snapshotOf(FileTexts files, int redacted = 0) {
    LoadedProject p;
    for (const auto& entry : files)
        p.fileNames << entry.first;
    // The move comes after the loop because the loop still reads `files`.
    p.files = std::move(files);
    p.redactedCount = redacted;
    return p;
}

// A std::set ignores order and collapses duplicate titles. Order is checked separately in
// SortsBySeverityThenTitleAndCutsToEight.
std::set<std::string> titles(const ProjectAuditReport& r) {
    std::set<std::string> out;
    for (const auto& i : r.issues())
        out.insert(i.title().toStdString());
    return out;
}

TEST(ProjectAudit, BothSwitchesOffGivesTheCleanEmptyReport) {
    // With both switches off, even eval plus two redactions yield no issues, and the report takes
    // its "clean" wording.
    const auto r =
        ProjectAuditService::evaluate({false, false}, snapshotOf({{"a.js", "eval(x)"}}, 2));
    EXPECT_TRUE(r.issues().isEmpty());
    EXPECT_EQ(r.status(), "clean");
    EXPECT_EQ(r.label(), "No local risks found");
    EXPECT_EQ(r.summary(), "Local bug/security scan found no obvious risks in loaded files.");
    EXPECT_EQ(r.toPromptBlock(),
              "LOCAL AUDIT:\n- No deterministic local bug/security signals found.");
}

TEST(ProjectAudit, RuleTable) {
    struct Case {
        const char* text;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"max-width: 600px", {"Large fixed width"}},
        {"width: 320px; width: 2400px; width: 180px", {}},
        {"<div width=\"1200\">", {"Large fixed width"}},
        {"<img src=\"a.png\" alt=\"\">", {}},
        {"<IMG SRC=\"a.png\">", {"Image without alt text"}},
        {"fetch('http://localhost:3000/api')", {"Hard-coded local endpoint"}},
        {"fetch('http://example.com/api')", {"Insecure HTTP URL"}},
        {"// TODO a\n// TODO b\n// TODO c\n// TODO d\n// TODO e\ntry {} catch (e) { }",
         {"Unresolved implementation marker", "Empty catch block"}},
        {"x = eval (code); el.innerHTML = y", {"Dynamic code execution", "HTML injection surface"}},
        {"localStorage.setItem('AuthToken', t)", {"Sensitive localStorage usage"}},
        {"console.log ('x'); overflow : hidden",
         {"Console logging left in source", "Overflow hidden"}},
        {"medieval(x); TODOS", {}},
    };
    for (const auto& c : cases) {
        const auto r =
            ProjectAuditService::evaluate({true, true}, snapshotOf({{"f.html", c.text}}));
        EXPECT_EQ(titles(r), c.expected) << c.text;
        // Every issue from file text carries the name of the file it came from.
        for (const auto& issue : r.issues())
            EXPECT_EQ(issue.file(), std::optional<QString>("f.html"));
    }
}

TEST(ProjectAudit, BugSwitchGovernsLayoutRules) {
    // Only the first switch is on. Of this text, only the eval rule fires; the image, width and
    // overflow rules stay silent.
    const auto r = ProjectAuditService::evaluate(
        {true, false},
        snapshotOf({{"a.css", "<img src=x> width: 900px; overflow: hidden; eval(1)"}}));
    EXPECT_EQ(titles(r), std::set<std::string>({"Dynamic code execution"}));
}

TEST(ProjectAudit, RedactionIssueWithoutFile) {
    // A zero redactedCount over empty text gives no issues at all.
    EXPECT_TRUE(
        ProjectAuditService::evaluate({true, true}, snapshotOf({{"a", ""}}, 0)).issues().isEmpty());
    // Three redactions give exactly one high-severity issue with no file, and that alone makes the
    // status "risk".
    const auto r = ProjectAuditService::evaluate({true, true}, snapshotOf({{"a", ""}}, 3));
    ASSERT_EQ(r.issues().size(), 1);
    const auto& issue = r.issues().first();
    EXPECT_EQ(issue.severity(), ProjectAuditSeverity::high);
    EXPECT_FALSE(issue.file().has_value());
    EXPECT_EQ(issue.detail(),
              "3 value(s) matched local secret redaction patterns before the model request.");
    EXPECT_EQ(r.status(), "risk");
    EXPECT_EQ(r.label(), "Risk found");
}

TEST(ProjectAudit, SortsBySeverityThenTitleAndCutsToEight) {
    const QString all = QStringLiteral(
        "eval(a) dangerouslySetInnerHTML http://example.com localStorage.getItem('secret') "
        "TODO catch (e) {} console.log(1) localhost:8080 <img src=x> width: 700 overflow:hidden");
    // More rules fire here than the eight kept, and the list is cut after sorting. The summary
    // counts only the kept eight: 4 security + 2 bug + 2 UX.
    const auto r = ProjectAuditService::evaluate({true, true}, snapshotOf({{"f", all}}, 1));
    QStringList got;
    for (const auto& i : r.issues())
        got << i.title();
    EXPECT_EQ(got, QStringList({"Dynamic code execution", "Secret-like value was redacted",
                                "Empty catch block", "HTML injection surface",
                                "Hard-coded local endpoint", "Image without alt text",
                                "Insecure HTTP URL", "Large fixed width"}));
    EXPECT_EQ(r.summary(), "8 local signals: 4 security, 2 bug, 2 UX.");
    EXPECT_EQ(r.status(), "risk");
}

TEST(ProjectAudit, StatusAndSummaryForms) {
    // A lone info-level issue keeps the status "clean". The summary uses the singular "signal" and
    // names only categories with a count above zero.
    const auto infoOnly = ProjectAuditService::evaluate({true, true}, snapshotOf({{"a", "TODO"}}));
    EXPECT_EQ(infoOnly.status(), "clean");
    EXPECT_EQ(infoOnly.summary(), "1 local signal: 1 bug.");
    const auto warning = ProjectAuditService::evaluate(
        {true, true},
        snapshotOf({{"a", "http://x.io"}, {"b", "width: 600"}, {"c", "min-width=1000"}}));
    EXPECT_EQ(warning.status(), "warning");
    EXPECT_EQ(warning.label(), "Review recommended");
    EXPECT_EQ(warning.summary(), "3 local signals: 1 security, 2 UX.");
}

TEST(ProjectAudit, MapFormRoundTripAndFallbacks) {
    const auto r =
        ProjectAuditService::evaluate({true, true}, snapshotOf({{"a.js", "eval(1)"}}, 1));
    // toMap writes each issue's keys in the order category, severity, title, detail, file. The
    // redaction issue has a JSON null file.
    const Json map = r.toMap();
    EXPECT_EQ(
        json::dump(map.at("issues").at(0)),
        R"({"category":"security","severity":"high","title":"Dynamic code execution","detail":"Avoid eval/new Function unless strictly sandboxed.","file":"a.js"})");
    EXPECT_TRUE(map.at("issues").at(1).at("file").is_null());
    EXPECT_EQ(ProjectAuditReport::fromMap(map).toMap(), map);

    // fromMap skips the non-object entries 1 and "x". An unknown category falls back to bug, a
    // missing severity to info and a missing title to an empty string.
    const auto read = ProjectAuditReport::fromMap(
        *json::parse(std::string(R"({"issues": [1, {"category": "performance"}, "x"]})")));
    ASSERT_EQ(read.issues().size(), 1);
    EXPECT_EQ(read.issues().first().category(), ProjectAuditCategory::bug);
    EXPECT_EQ(read.issues().first().severity(), ProjectAuditSeverity::info);
    EXPECT_EQ(read.issues().first().title(), "");
    EXPECT_TRUE(ProjectAuditReport::fromMap(Json::object()).issues().isEmpty());
}

TEST(ProjectAudit, PromptBlockLines) {
    // Each line reads "- [severity/category] @file: title — detail". The "@file:" part is left out
    // for the file-less redaction issue, which sorts first as high.
    const auto r = ProjectAuditService::evaluate({true, true}, snapshotOf({{"a.js", "TODO"}}, 2));
    EXPECT_EQ(r.toPromptBlock(),
              "LOCAL AUDIT:\n- [high/security] Secret-like value was redacted — 2 value(s) matched "
              "local secret redaction patterns before the model request.\n- [info/bug] @a.js: "
              "Unresolved implementation marker — TODO/FIXME/HACK comments often mark unfinished "
              "behavior.");
}

} // namespace
