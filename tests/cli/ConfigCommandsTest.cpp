// vellaro-cli and its configuration: a file it cannot use is named by its real problem and left
// as it is, environment values it cannot use are said once, and a model name that is not one
// never reaches a request.
#include "CliFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

using ConfigCommandsTest = CliFixture;

TEST_F(ConfigCommandsTest, SetNamesTheRealProblemOfTheFileAndLeavesItAsItIs) {
    const QString path = home.file(QStringLiteral("config/vellaro/config.json"));
    const auto write = [&](const QByteArray& bytes) {
        return [&, bytes] { home.write(QStringLiteral("config/vellaro/config.json"), bytes); };
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"twoMegabyteObject", write("{\"pad\": \"" + QByteArray(2 << 20, 'x') + "\"}"),
         "is larger than 1 MB"},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0); },
         "is not a regular file"},
        {"directory", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, "is not a regular file"},
        {"linkLoop", [&] { ASSERT_TRUE(QFile::link(path, path)); },
         "cannot be read: Too many levels of symbolic links"},
        {"notJson", write("{\"mockMode\": true,}"), "is not valid JSON at line 1, column 19"},
        {"array", write("[]"), "is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home.file(QStringLiteral("config"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        c.make();
        const QFileInfo before(path);
        const CliRun run = cli({"config", "set", "mockMode", "true"});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, QStringLiteral("vellaro-cli: The configuration file %1 %2; fix or "
                                          "remove it first, it was left as it is.\n")
                               .arg(path, QLatin1String(c.problem)));
        const QFileInfo after(path);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.size(), before.size());
    }
}

// Each unusable VELLARO_* value is said once on standard error, with the value used instead;
// the command still runs.
TEST_F(ConfigCommandsTest, UnusableEnvironmentValuesAreSaidOnceWithTheValueUsed) {
    env.insert(QStringLiteral("VELLARO_GENERATION_TIMEOUT_MS"), QStringLiteral("soon"));
    env.insert(QStringLiteral("VELLARO_MOCK_MODE"), QStringLiteral("maybe"));
    const CliRun show = cli({"config", "show", "--json"});
    EXPECT_EQ(show.code, 0);
    EXPECT_EQ(show.err,
              "vellaro-cli: VELLARO_MOCK_MODE \"maybe\" is not a switch (true or false, 1 or 0, "
              "yes or no, on or off); using false.\n"
              "VELLARO_GENERATION_TIMEOUT_MS \"soon\" is not a whole number of milliseconds; "
              "using 45000.\n");
    const Json config = show.json().value_or(Json::object());
    EXPECT_EQ(config.value("mockMode", true), false);
    EXPECT_EQ(config.value("generationTimeoutMs", 0), 45000);

    storeProfile();
    env.insert(QStringLiteral("VELLARO_MOCK_MODE"), QStringLiteral("1"));
    env.insert(QStringLiteral("VELLARO_GENERATION_TIMEOUT_MS"), QStringLiteral("-5"));
    const CliRun analyze = cli({"analyze", "--project", projectDir(), "add a spinner"});
    EXPECT_EQ(analyze.code, 0);
    EXPECT_EQ(analyze.err.count(QStringLiteral("VELLARO_GENERATION_TIMEOUT_MS -5 lies outside "
                                               "1000-600000 ms; using 1000.")),
              1)
        << analyze.err.toStdString();
}

// A model name from any source is checked before it becomes part of a request's path: an
// invalid one is said in one sentence and the request goes to the model in use before it.
TEST_F(ConfigCommandsTest, AModelNameThatIsNotOneNeverReachesARequest) {
    storeProfile();
    useGemini();
    const CliRun refused = cli({"config", "set", "geminiModel", "../../../evil?x=1#"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "vellaro-cli: geminiModel takes a model name: letters, digits, dots, "
                           "dashes and underscores (at most 100), such as gemini-2.5-flash; "
                           "\"../../../evil?x=1#\" is not one.\n");
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("config/vellaro/config.json"))));

    home.write(QStringLiteral("config/vellaro/config.json"), R"({"geminiModel": "../file#"})");
    env.insert(QStringLiteral("VELLARO_GEMINI_MODEL"), QStringLiteral("../../../evil?x=1#"));
    gemini.enqueueAnswer(draftAnswer("In @app/page.tsx, add a spinner."));
    const CliRun run = cli({"analyze", "--project", projectDir(), "add a spinner"});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(
        "vellaro-cli: The configuration key \"geminiModel\" must be a model name: letters, "
        "digits, dots, dashes and underscores (at most 100), such as gemini-2.5-flash; its value "
        "was ignored.\nVELLARO_GEMINI_MODEL \"../../../evil?x=1#\" is not a model name: letters, "
        "digits, dots, dashes and underscores (at most 100), such as gemini-2.5-flash; using "
        "\"gemini-2.5-flash\".\n"))
        << run.err.toStdString();
    ASSERT_FALSE(gemini.http.requests().isEmpty());
    for (const auto& request : gemini.http.requests())
        EXPECT_TRUE(request.target.startsWith("/v1beta/models/gemini-2.5-flash:"))
            << request.target.toStdString();
}

} // namespace
