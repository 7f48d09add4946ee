/*
 * Runs the built command-line program as a separate process against a generated home directory and
 * checks what its discover and projects sync commands print. HOME, the data directory and the
 * config directory point at temporary places, so each run sees only the projects the test has
 * written. fill() lays out three projects, each found through a different kind of record. The
 * tests compare JSON and plain-text output, exit codes and exact error messages.
 */
#include "core/Json.h"
#include "models/ProjectKey.h"

#include "GeneratedHome.h"
#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
    // Output that is not valid JSON becomes an empty Json, so a bad stdout fails the comparison
    // instead of throwing.
    Json json() const { return json::parse(out).value_or(Json()); }
};

// Runs the built vellaro-cli with HOME at the generated home and a data directory of its own.
class DiscoverCommandTest : public testing::Test {
protected:
    CliRun cli(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("VELLARO_DATA_DIR"), data.path());
        // The config directory sits inside the temporary data directory, so a run writes no
        // configuration outside it.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data.file(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(testing_support::builtProgram(QStringLiteral("vellaro-cli")), args);
        // Waits up to 60 seconds; a timeout fails the test through this expectation, but the
        // fields read so far are still returned.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Three projects, one from each kind of finding.
    void fill() {
        // The first project is found through a workspace record, with its stack taken from the
        // package.json dependencies. The second is found through a session file whose
        // working-directory line names it. The third is found through marker entries inside it.
        shop = home.project("src/shop", {"README.md"});
        home.write("src/shop/package.json", R"({"dependencies":{"next":"14"}})");
        home.workspaceFor(GeneratedHome::kCursorLinux, "1f0c", shop);
        notes = home.project("code/notes", {".git/"});
        home.claudeSession("-home-dev-code-notes", "s.jsonl", {GeneratedHome::cwdLine(notes)});
        tool = home.project("work/tool", {".codex/", "index.html"});
    }

    GeneratedHome home;
    testing_support::TempDir data;
    QString shop, notes, tool;
};

TEST_F(DiscoverCommandTest, DiscoverListsWhatIsFoundInOrderAsJson) {
    fill();
    const CliRun r = cli({"discover", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // Projects are expected in the order fill() made them, each with path, source and stack; the
    // second has no stack marker and reads as Unknown.
    const Json expected = Json::array(
        {Json{{"path", json::toStd(shop)}, {"source", "Cursor"}, {"stack", "Next.js"}},
         Json{{"path", json::toStd(notes)}, {"source", "Claude Code"}, {"stack", "Unknown"}},
         Json{{"path", json::toStd(tool)}, {"source", "Codex"}, {"stack", "Vanilla HTML/CSS/JS"}}});
    EXPECT_EQ(r.json(), expected) << r.out.toStdString();

    const CliRun human = cli({"discover"});
    EXPECT_EQ(human.code, 0);
    // Plain output gives each project's folder name, stack and source on one line, then its full
    // path on an indented line.
    EXPECT_TRUE(human.out.startsWith("shop  [Next.js]  Cursor\n    " + shop + "\n"))
        << human.out.toStdString();
}

TEST_F(DiscoverCommandTest, AnEmptyHomeGivesAnEmptyList) {
    const CliRun r = cli({"discover", "--json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.json(), Json::array());
    EXPECT_TRUE(cli({"discover"}).out.startsWith("No projects found under "));
}

TEST_F(DiscoverCommandTest, SyncLinksEverythingFoundAndSelectsTheFirst) {
    fill();
    const CliRun r = cli({"projects", "sync", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const Json out = r.json();
    // Sync reports three found and selects the first, identified by the stable hash of its path.
    EXPECT_EQ(out.value("found", -1), 3);
    EXPECT_EQ(out.value("selectedProjectHash", std::string()),
              json::toStd(projectKey::stablePathHash(shop)));
    ASSERT_EQ(out.at("projects").size(), 3u);
    for (const Json& p : out.at("projects"))
        EXPECT_EQ(p.value("linkedAtOnboarding", false), true);

    // Linking is idempotent: a second sync keeps three records.
    const CliRun again = cli({"projects", "sync"});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.startsWith("3 projects found and linked; 3 linked in all.\n"))
        << again.out.toStdString();
    const CliRun list = cli({"projects", "list", "--json"});
    EXPECT_EQ(list.json().size(), 3u);
}

TEST_F(DiscoverCommandTest, UnexpectedArgumentsAreNamed) {
    struct Case {
        QStringList args;
        QString error;
    };
    const QList<Case> cases{
        {{"discover", "--everywhere"},
         "vellaro-cli: discover does not take --everywhere; it takes --json or --help.\n"},
        {{"projects", "sync", "now"},
         "vellaro-cli: projects sync takes no arguments, not 1 argument; see vellaro-cli "
         "projects sync --help.\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        // Argument errors exit with code 2, write the exact message to stderr and leave stdout
        // empty.
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.error);
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
