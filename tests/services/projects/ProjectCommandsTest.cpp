/*
 * Runs whole command lines through CliApp with projectCommands, against a data directory and a
 * project tree that are both temporary. Each test checks the exit code, the text written to the
 * output and error streams, and the JSON from --json. Exit code 2 is seen for a bad option value,
 * a missing project path and "projects remove" with no arguments. Code 1 is seen for a missing
 * file to redact and an unknown account.
 */
#include "cli/ProjectCommands.h"
#include "cli/CliApp.h"

#include "security/SecretRedactor.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs one command line through the CLI's parser over a store in a temporary data directory.
class ProjectCommandsTest : public ::testing::Test {
protected:
    // Both buffers are cleared first so each check sees only this run. "--data-dir" is prepended
    // so the store lives in the temporary data directory.
    int run(const QString& name, QStringList args) {
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        const int code =
            CliApp(projectCommands())
                .run(QStringList{QStringLiteral("--data-dir"), data.path(), name} + args, o, e);
        // QTextStream buffers its writes, so out and err are complete only after the flush.
        o.flush();
        e.flush();
        return code;
    }
    // Output that is not JSON gives a null Json instead of leaving an empty optional.
    Json jsonOut() const { return json::parse(out).value_or(Json()); }

    testing_support::TempDir data;
    testing_support::TempDir project;
    QString out;
    QString err;
};

TEST_F(ProjectCommandsTest, SnapshotReadsByEffort) {
    project.write("src/app.tsx", "export const App = () => null;\n");
    project.write("server/ledger/posting.py", "def reconcile_ledger_postings():\n    pass\n");
    project.write("pyproject.toml", "[project]\nname = \"books\"\n");
    const QStringList query{"--query", "reconcile the ledger postings", "--json"};
    // Deep effort reads all three files and puts posting.py, the one matching the query words,
    // first.
    ASSERT_EQ(run("snapshot", QStringList{project.path(), "--effort", "deep"} + query), 0);
    EXPECT_EQ(jsonOut().at("fileNames"),
              Json({"server/ledger/posting.py", "src/app.tsx", "pyproject.toml"}));
    // With no --effort only src/app.tsx is read, and "fast" and "balanced" must give this exact
    // JSON too.
    ASSERT_EQ(run("snapshot", QStringList{project.path()} + query), 0);
    const Json quick = jsonOut();
    EXPECT_EQ(quick.at("fileNames"), Json({"src/app.tsx"}));
    for (const char* effort : {"fast", "balanced"}) {
        ASSERT_EQ(run("snapshot", QStringList{project.path(), "--effort", effort} + query), 0);
        EXPECT_EQ(jsonOut(), quick) << effort;
    }
    // Any other effort word is a usage error with exit code 2 and names the rejected value.
    EXPECT_EQ(run("snapshot", {project.path(), "--effort", "thorough"}), 2);
    EXPECT_TRUE(err.contains("--effort takes fast, balanced or deep, not \"thorough\"."))
        << err.toStdString();
}

TEST_F(ProjectCommandsTest, SnapshotShowsWhatWouldLeaveTheMachine) {
    project.write("src/app.tsx", "export const token = 'abcdefgh1234';\n");
    project.write("README.md", "# Demo\n");
    ASSERT_EQ(run("snapshot", {project.path(), "--json", "--combined"}), 0);
    const Json j = jsonOut();
    EXPECT_EQ(j.at("fileNames"), Json({"src/app.tsx", "README.md"}));
    // The token literal in app.tsx counts as one redaction and never appears in combinedText.
    EXPECT_EQ(j.at("redactedCount"), 1);
    const std::string combined = j.at("combinedText");
    EXPECT_EQ(combined.find("abcdefgh1234"), std::string::npos);
    // Each file appears as a "--- name ---" header line, then its content, then blank lines.
    EXPECT_NE(combined.find("--- README.md ---\n# Demo\n\n\n"), std::string::npos);

    // Without --json the combined text goes to the output stream and the file count to the error
    // stream.
    ASSERT_EQ(run("snapshot", {project.path(), "--combined"}), 0);
    EXPECT_TRUE(out.startsWith("--- src/app.tsx ---\n"));
    EXPECT_TRUE(err.contains("2 files"));
    ASSERT_EQ(run("snapshot", {project.path()}), 0);
    EXPECT_TRUE(out.contains("1 secret redacted"));
    // A project path that does not exist exits with 2.
    EXPECT_EQ(run("snapshot", {project.file("nope")}), 2);
}

TEST_F(ProjectCommandsTest, RedactFileToOutputAndCountToErrors) {
    const QString file = project.write("cfg.json", "{\"password\": \"hunter2hunter2\"}");
    ASSERT_EQ(run("redact", {file}), 0);
    // The output is `{"password`, then the marker, then `}`. So the marker takes the place of
    // everything from the key's closing quote to the value's closing quote, and no newline is
    // added.
    EXPECT_EQ(out, "{\"password" + SecretRedactor::kMarker + "}");
    EXPECT_EQ(err, "1 secret redacted\n");
    ASSERT_EQ(run("redact", {file, "--json"}), 0);
    EXPECT_EQ(jsonOut().at("redactedCount"), 1);
    // A missing input file exits with 1, not the usage code 2.
    EXPECT_EQ(run("redact", {project.file("missing")}), 1);
}

TEST_F(ProjectCommandsTest, AuditStackAndIntelligence) {
    project.write("package.json", R"({"dependencies": {"react": "18", "tailwindcss": "3"}})");
    project.write("src/index.tsx", "eval(x); // TODO\n");
    ASSERT_EQ(run("audit", {project.path(), "--json"}), 0);
    Json j = jsonOut();
    EXPECT_EQ(j.at("status"), "risk");
    EXPECT_EQ(j.at("label"), "Risk found");
    EXPECT_EQ(j.at("summary"), "2 local signals: 1 security, 1 bug.");
    EXPECT_EQ(j.at("issues").size(), 2u);
    // With both switches off, the plain-text report opens with the clean label and status.
    ASSERT_EQ(run("audit", {project.path(), "--no-security", "--no-bugs"}), 0);
    EXPECT_TRUE(out.startsWith("No local risks found (clean)"));

    ASSERT_EQ(run("stack", {project.path()}), 0);
    EXPECT_EQ(out, "React + Tailwind\n");
    ASSERT_EQ(run("intelligence", {project.path(), "--json"}), 0);
    j = jsonOut();
    // package.json alone yields "Node". Its react and tailwindcss dependencies add "React" and
    // "Tailwind", and npm checks are recommended.
    EXPECT_EQ(j.at("toolchain"), Json({"Node", "React", "Tailwind"}));
    EXPECT_EQ(j.at("entrypoints"), Json({"src/index.tsx"}));
    EXPECT_EQ(j.at("recommendedChecks"), Json({"npm run lint", "npm run build"}));
}

TEST_F(ProjectCommandsTest, ProjectsLinkAndListPerUser) {
    project.write("index.html", "<html></html>");
    ASSERT_EQ(run("projects", {"link", project.path(), "--json"}), 0);
    // A tree with only index.html is detected as plain HTML/CSS/JS.
    EXPECT_EQ(jsonOut().at("detectedStack"), "Vanilla HTML/CSS/JS");
    ASSERT_EQ(run("projects", {"list", "--json"}), 0);
    ASSERT_EQ(jsonOut().size(), 1u);
    // The stored projectPath is the path exactly as it was passed to "link".
    EXPECT_EQ(jsonOut().at(0).at("projectPath"), project.path().toStdString());
    // Another account's projects need that account; an id no account has is refused.
    EXPECT_EQ(run("projects", {"list", "--user", "7", "--json"}), 1);
    EXPECT_EQ(err, "vellaro-cli: there is no account with the id 7.\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(run("projects", {"remove"}), 2);
}

} // namespace
