/*
 * Checks ConfigStore, which reads AppConfig from vellaro/config.json under XDG_CONFIG_HOME, lets
 * VELLARO_* environment variables override it, and writes one key at a time with set. Every test
 * passes a MapEnvironment instead of the process environment, with a TempDir as the configuration
 * home. The tests cover defaults and file modes, the exact sentences for unusable files and
 * values, once-per-process logging of environment problems, and how an out-of-range time limit is
 * clamped on load but refused by set.
 */
#include "platform/ConfigStore.h"

#include "platform/Environment.h"

#include "LogCapture.h"
#include "MapEnvironment.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// A value given under a name (a key, a variable) and the sentence it gives.
struct ValueCase {
    // The key or environment variable the value is given under.
    const char* name;
    const char* value;
    // When null, only the refusal itself is checked, not its wording.
    const char* sentence;
};

TEST(ConfigStore, DefaultsFileAndEnvironmentOverrides) {
    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
    ConfigStore store(env);
    EXPECT_EQ(store.filePath(), dir.file(QStringLiteral("vellaro/config.json")));

    // No file exists yet, so load gives the built-in defaults.
    AppConfig defaults = store.load();
    EXPECT_EQ(defaults.geminiModel, "gemini-2.5-flash");
    EXPECT_EQ(defaults.geminiBaseUrl, "https://generativelanguage.googleapis.com");
    EXPECT_TRUE(defaults.geminiApiKey.isEmpty());
    EXPECT_FALSE(defaults.verifierConfigured());
    EXPECT_FALSE(defaults.mockMode);

    // Each successful set writes the file, which the later load reads back.
    ASSERT_TRUE(store.set(QStringLiteral("geminiApiKey"), QStringLiteral("file-key")));
    ASSERT_TRUE(store.set(QStringLiteral("geminiModel"), QStringLiteral("gemini-3-flash")));
    ASSERT_TRUE(store.set(QStringLiteral("mockMode"), QStringLiteral("true")));
    // An unknown key and a switch value outside the accepted forms are both refused.
    EXPECT_FALSE(store.set(QStringLiteral("nonsense"), QStringLiteral("x")));
    EXPECT_FALSE(store.set(QStringLiteral("mockMode"), QStringLiteral("maybe")));

    // Private: the directory 0700, the file 0600.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The file must be readable and writable by its owner only: no exec bit, and nothing for group
    // or others.
    const auto filePerms = QFile::permissions(store.filePath());
    EXPECT_EQ(filePerms & others, QFileDevice::Permissions());
    EXPECT_TRUE(filePerms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(filePerms.testFlag(QFileDevice::ExeOwner));
    // The directory keeps the owner exec bit, which is needed to enter it.
    const auto dirPerms = QFile::permissions(dir.file(QStringLiteral("vellaro")));
    EXPECT_EQ(dirPerms & others, QFileDevice::Permissions());
    EXPECT_TRUE(dirPerms.testFlag(QFileDevice::ExeOwner));

    AppConfig fromFile = store.load();
    EXPECT_EQ(fromFile.geminiApiKey, "file-key");
    EXPECT_EQ(fromFile.geminiModel, "gemini-3-flash");
    EXPECT_TRUE(fromFile.mockMode);

    // Environment values beat the file. "0" turns off the mockMode that the file sets to true, and
    // the file's key gives way to "env-key".
    env.values[QStringLiteral("VELLARO_GEMINI_API_KEY")] = QStringLiteral("env-key");
    env.values[QStringLiteral("VELLARO_MOCK_MODE")] = QStringLiteral("0");
    env.values[QStringLiteral("VELLARO_AZURE_OPENAI_ENDPOINT")] =
        QStringLiteral("http://127.0.0.1:9");
    env.values[QStringLiteral("VELLARO_AZURE_OPENAI_API_KEY")] = QStringLiteral("az");
    AppConfig overridden = store.load();
    EXPECT_EQ(overridden.geminiApiKey, "env-key");
    EXPECT_FALSE(overridden.mockMode);
    // Setting both the Azure endpoint and its key is enough for verifierConfigured.
    EXPECT_TRUE(overridden.verifierConfigured());
}

// The file holds "[1, 2", which is cut-short JSON. The warning must name its path, and load still
// returns the defaults.
TEST(ConfigStore, MalformedFileIsReportedIgnoredAndKept) {
    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
    const QString path = dir.write(QStringLiteral("vellaro/config.json"), "[1, 2");
    ConfigStore store(env);
    QString warning;
    const AppConfig config = store.load(&warning);
    EXPECT_TRUE(warning.contains(path));
    EXPECT_EQ(config.geminiModel, "gemini-2.5-flash");
    // set refuses to write over the broken file, and its bytes are still exactly "[1, 2"
    // afterwards.
    EXPECT_FALSE(store.set(QStringLiteral("geminiApiKey"), QStringLiteral("k")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[1, 2");
}

// A configuration that is not a regular file of at most 1 MB holding one JSON object is never
// used: a FIFO would hang the start, a link to /dev/zero would fill the memory. One sentence names
// the file and the real problem, both when it is read and when a key is to be set, and the file
// is left as it is.
TEST(ConfigStore, AFileThatCannotBeUsedIsToldByItsRealProblem) {
    // make creates the obstacle at the configuration path; reason is the fragment expected in both
    // the load sentence and the set sentence.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* reason;
    };
    // Returns a maker that writes the given bytes. The ASSERT inside it returns only from that
    // lambda.
    const auto write = [](const QByteArray& bytes) {
        return [bytes](const QString& p) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
    };
    const std::vector<Case> cases = {
        {"fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p), 0600), 0); },
         "is not a regular file"},
        {"linkToDevZero",
         [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); },
         "is not a regular file"},
        {"directory", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "is not a regular file"},
        // A valid object, only too large.
        {"tooLarge", write("{\"mockMode\": true, \"pad\": \"" + QByteArray(1 << 20, 'x') + "\"}"),
         "is larger than 1 MB"},
        {"linkLoop", [](const QString& p) { ASSERT_TRUE(QFile::link(p, p)); },
         "cannot be read: Too many levels of symbolic links"},
        {"danglingLink",
         [](const QString& p) { ASSERT_TRUE(QFile::link(p + QStringLiteral(".gone"), p)); },
         "is a link to a file that does not exist"},
        {"notJson", write("{\n  \"mockMode\": tru\n}\n"), "is not valid JSON at line 2, column 18"},
        {"cutShort", write("[1, 2"), "is not valid JSON at line 1, column 6"},
        {"array", write("[1, 2]"), "is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        MapEnvironment env;
        env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
        // The vellaro directory must exist before make runs. In the directory case the
        // configuration path itself becomes a directory.
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("vellaro"))));
        ConfigStore store(env);
        c.make(store.filePath());
        // Recorded before the failed set, so the test can show afterwards that the path was not
        // replaced or resized.
        const QFileInfo before(store.filePath());
        QString warning;
        const AppConfig config = store.load(&warning);
        EXPECT_EQ(warning.toStdString(), QStringLiteral("The configuration file %1 %2; the "
                                                        "defaults are used.")
                                             .arg(store.filePath(), QLatin1String(c.reason))
                                             .toStdString());
        EXPECT_FALSE(config.mockMode);
        // 45000 ms is the default time limit, reached when the file is skipped.
        EXPECT_EQ(config.generationTimeout, std::chrono::milliseconds(45000));
        const Result<void> set = store.set(QStringLiteral("geminiApiKey"), QStringLiteral("k"));
        EXPECT_EQ(set.error().toStdString(),
                  QStringLiteral("The configuration file %1 %2; fix or remove it first, it was "
                                 "left as it is.")
                      .arg(store.filePath(), QLatin1String(c.reason))
                      .toStdString());
        const QFileInfo after(store.filePath());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.size(), before.size());
    }
}

// The model name becomes part of the request's path, a key a header, an address where the key
// goes: each is checked wherever it comes from, and one that fails is never used.
TEST(ConfigStore, ValuesTheirKeyCannotUseAreRefusedFromEverySource) {
    // Accepted model names include the "models/" and "tunedModels/" forms. Refused values are path
    // or query characters, an escape byte, a prefix with no name after it, a non-https base URL
    // and an endpoint with a query. No error text may carry the escape byte.
    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
    ConfigStore store(env);
    for (const char* taken :
         {"gemini-2.5-flash", "models/gemini-2.5-pro", "tunedModels/my_model.1"})
        EXPECT_TRUE(store.set(QStringLiteral("geminiModel"), QLatin1String(taken))) << taken;
    const std::vector<ValueCase> refused = {
        {"geminiModel", "../../../evil?x=1#",
         "geminiModel takes a model name: letters, digits, dots, dashes and underscores (at most "
         "100), such as gemini-2.5-flash; \"../../../evil?x=1#\" is not one."},
        {"geminiModel", "gemini\x1b[31m", nullptr},
        {"geminiModel", "models/", nullptr},
        {"geminiApiKey", "two words",
         "geminiApiKey takes an API key: one line of letters, digits "
         "and signs without spaces (at most 512); that value is not "
         "one."},
        {"geminiBaseUrl", "http://example.com", nullptr},
        {"azureOpenAiEndpoint", "https://x.openai.azure.com/?api-key=1", nullptr},
    };
    for (const ValueCase& r : refused) {
        SCOPED_TRACE(r.value);
        const Result<void> set = store.set(QLatin1String(r.name), QString::fromUtf8(r.value));
        ASSERT_FALSE(set.ok());
        if (r.sentence) {
            EXPECT_EQ(set.error().toStdString(), r.sentence);
        }
        EXPECT_FALSE(set.error().contains(QLatin1Char('\x1b')));
    }
    // Refused sets do not touch the file, so the last accepted name is still stored.
    EXPECT_EQ(store.load().geminiModel, "tunedModels/my_model.1");

    // From the file and from the environment: told, and the value before it used instead.
    dir.write(QStringLiteral("vellaro/config.json"),
              R"({"geminiModel": "../x", "geminiBaseUrl": "ftp://example.com"})");
    env.values[QStringLiteral("VELLARO_GEMINI_MODEL")] = QStringLiteral("models/../../evil?x=1#");
    env.values[QStringLiteral("VELLARO_GEMINI_API_KEY")] = QStringLiteral("key with\nline");
    QString warning;
    const AppConfig config = store.load(&warning);
    EXPECT_EQ(config.geminiModel, "gemini-2.5-flash");
    EXPECT_EQ(config.geminiBaseUrl, "https://generativelanguage.googleapis.com");
    EXPECT_TRUE(config.geminiApiKey.isEmpty());
    // The file's keys are reported first, then the environment's. The environment model line says
    // "using gemini-2.5-flash" because the file's model was refused too.
    EXPECT_EQ(warning.split(QLatin1Char('\n')),
              QStringList({
                  "The configuration key \"geminiModel\" must be a model name: letters, digits, "
                  "dots, dashes and underscores (at most 100), such as gemini-2.5-flash; its value "
                  "was ignored.",
                  "The configuration key \"geminiBaseUrl\" must be an https:// address, such as "
                  "https://generativelanguage.googleapis.com; its value was ignored.",
                  "VELLARO_GEMINI_API_KEY is not an API key: one line of letters, digits and signs "
                  "without spaces (at most 512); no key is used.",
                  "VELLARO_GEMINI_MODEL \"models/../../evil?x=1#\" is not a model name: letters, "
                  "digits, dots, dashes and underscores (at most 100), such as gemini-2.5-flash; "
                  "using \"gemini-2.5-flash\".",
              }));
}

// An environment variable that cannot be used is told with the value used instead, in the log
// once per process however often the configuration is read, and to the caller at every read.
TEST(ConfigStore, UnusableEnvironmentValuesAreToldOncePerProcess) {
    // "-5" parses but is out of range and is clamped to 1000. A number too large to parse is
    // treated as not a number and falls back to 45000.
    const std::vector<ValueCase> cases = {
        {"VELLARO_GENERATION_TIMEOUT_MS", "soon",
         "VELLARO_GENERATION_TIMEOUT_MS \"soon\" is not a whole number of milliseconds; using "
         "45000."},
        {"VELLARO_GENERATION_TIMEOUT_MS", "-5",
         "VELLARO_GENERATION_TIMEOUT_MS -5 lies outside 1000-600000 ms; using 1000."},
        {"VELLARO_GENERATION_TIMEOUT_MS", "99999999999999999999999",
         "VELLARO_GENERATION_TIMEOUT_MS \"99999999999999999999999\" is not a whole number of "
         "milliseconds; using 45000."},
        {"VELLARO_MOCK_MODE", "maybe",
         "VELLARO_MOCK_MODE \"maybe\" is not a switch (true or false, 1 or 0, yes or no, on or "
         "off); using false."},
        {"VELLARO_AZURE_OPENAI_ENDPOINT", "http://evil.example.com",
         "VELLARO_AZURE_OPENAI_ENDPOINT \"http://evil.example.com\" is not an https:// address, "
         "such as https://your-resource.openai.azure.com; using none."},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.sentence);
        TempDir dir;
        MapEnvironment env;
        env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
        env.values[QLatin1String(c.name)] = QLatin1String(c.value);
        // Each case has a different sentence, so the count of 1 checks only this case's line.
        const LogCapture log;
        // Three reads, each through a new ConfigStore. The warning is returned every time, but the
        // line is logged once for the whole process, not once per store.
        for (int read = 0; read < 3; ++read) {
            QString warning;
            ConfigStore(env).load(&warning);
            EXPECT_EQ(warning.toStdString(), c.sentence);
        }
        EXPECT_EQ(log.count(QStringLiteral("[config] ") + QLatin1String(c.sentence)), 1);
    }
}

// Each value of the wrong type is named in one line with the type it takes; switches also take
// the texts "true", "false", "1" and "0"; a time limit is kept within 1-600 s.
TEST(ConfigStore, ValuesAreReadByTypeAndReportedWhenWrong) {
    struct Case {
        const char* file;
        bool mock;
        qint64 timeoutMs;
        const char* warning; // "" for none
    };
    // A switch in the file may be a JSON boolean or one of the texts "true", "false", "1" and "0";
    // the number 1 is refused. A time limit given as text is refused, while numbers are clamped
    // into 1000-600000: 2147483647 becomes 600000, and 10 and -1 become 1000.
    const std::vector<Case> cases = {
        {R"({"mockMode": "true"})", true, 45000, ""},
        {R"({"mockMode": "1"})", true, 45000, ""},
        {R"({"mockMode": "0"})", false, 45000, ""},
        {R"({"mockMode": "false"})", false, 45000, ""},
        {R"({"mockMode": true})", true, 45000, ""},
        {R"({"mockMode": "yes please"})", false, 45000,
         "The configuration key \"mockMode\" must be true or false; its value was ignored."},
        {R"({"mockMode": 1})", false, 45000,
         "The configuration key \"mockMode\" must be true or false; its value was ignored."},
        {R"({"geminiApiKey": 12345})", false, 45000,
         "The configuration key \"geminiApiKey\" must be a text; its value was ignored."},
        {R"({"generationTimeoutMs": "45000"})", false, 45000,
         "The configuration key \"generationTimeoutMs\" must be a whole number of "
         "milliseconds; its value was ignored."},
        {R"({"generationTimeoutMs": 2147483647})", false, 600000, ""},
        {R"({"generationTimeoutMs": 10})", false, 1000, ""},
        {R"({"generationTimeoutMs": -1})", false, 1000, ""},
        {R"({"generationTimeoutMs": 90000})", false, 90000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        MapEnvironment env;
        env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
        dir.write(QStringLiteral("vellaro/config.json"), c.file);
        QString warning;
        const AppConfig config = ConfigStore(env).load(&warning);
        EXPECT_EQ(config.mockMode, c.mock);
        EXPECT_EQ(config.generationTimeout.count(), c.timeoutMs);
        EXPECT_EQ(warning.toStdString(), std::string(c.warning));
    }

    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
    // The same clamp applies to the environment variable: 2147483647 becomes 600000.
    env.values[QStringLiteral("VELLARO_GENERATION_TIMEOUT_MS")] = QStringLiteral("2147483647");
    EXPECT_EQ(ConfigStore(env).load().generationTimeout.count(), 600000);
}

TEST(ConfigStore, SetKeepsTheTimeLimitWithinItsRange) {
    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
    ConfigStore store(env);
    // Unlike load, set refuses out-of-range values instead of clamping them. 999 and 600001 lie
    // one step outside each bound.
    for (const char* refused : {"999", "600001", "2147483647", "0", "-1", "fast"})
        EXPECT_FALSE(store.set(QStringLiteral("generationTimeoutMs"), QLatin1String(refused)))
            << refused;
    // Every refusal happens before anything is written, so the file is never created.
    EXPECT_FALSE(QFileInfo::exists(store.filePath())) << "a refused value wrote the file";
    // Both bounds themselves are accepted and read back unchanged.
    for (const char* taken : {"1000", "600000"}) {
        ASSERT_TRUE(store.set(QStringLiteral("generationTimeoutMs"), QLatin1String(taken)));
        EXPECT_EQ(store.load().generationTimeout.count(), QByteArray(taken).toLongLong());
    }
}

} // namespace
