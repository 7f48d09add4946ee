#include "platform/ConfigStore.h"

#include "platform/Environment.h"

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

TEST(ConfigStore, DefaultsFileAndEnvironmentOverrides) {
    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
    ConfigStore store(env);
    EXPECT_EQ(store.filePath(), dir.file(QStringLiteral("vellaro/config.json")));

    AppConfig defaults = store.load();
    EXPECT_EQ(defaults.geminiModel, "gemini-2.5-flash");
    EXPECT_EQ(defaults.geminiBaseUrl, "https://generativelanguage.googleapis.com");
    EXPECT_TRUE(defaults.geminiApiKey.isEmpty());
    EXPECT_FALSE(defaults.verifierConfigured());
    EXPECT_FALSE(defaults.mockMode);

    ASSERT_TRUE(store.set(QStringLiteral("geminiApiKey"), QStringLiteral("file-key")));
    ASSERT_TRUE(store.set(QStringLiteral("geminiModel"), QStringLiteral("gemini-3-flash")));
    ASSERT_TRUE(store.set(QStringLiteral("mockMode"), QStringLiteral("true")));
    EXPECT_FALSE(store.set(QStringLiteral("nonsense"), QStringLiteral("x")));
    EXPECT_FALSE(store.set(QStringLiteral("mockMode"), QStringLiteral("maybe")));

    // Private: the directory 0700, the file 0600.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto filePerms = QFile::permissions(store.filePath());
    EXPECT_EQ(filePerms & others, QFileDevice::Permissions());
    EXPECT_TRUE(filePerms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(filePerms.testFlag(QFileDevice::ExeOwner));
    const auto dirPerms = QFile::permissions(dir.file(QStringLiteral("vellaro")));
    EXPECT_EQ(dirPerms & others, QFileDevice::Permissions());
    EXPECT_TRUE(dirPerms.testFlag(QFileDevice::ExeOwner));

    AppConfig fromFile = store.load();
    EXPECT_EQ(fromFile.geminiApiKey, "file-key");
    EXPECT_EQ(fromFile.geminiModel, "gemini-3-flash");
    EXPECT_TRUE(fromFile.mockMode);

    env.values[QStringLiteral("VELLARO_GEMINI_API_KEY")] = QStringLiteral("env-key");
    env.values[QStringLiteral("VELLARO_MOCK_MODE")] = QStringLiteral("0");
    env.values[QStringLiteral("VELLARO_AZURE_OPENAI_ENDPOINT")] =
        QStringLiteral("http://127.0.0.1:9");
    env.values[QStringLiteral("VELLARO_AZURE_OPENAI_API_KEY")] = QStringLiteral("az");
    AppConfig overridden = store.load();
    EXPECT_EQ(overridden.geminiApiKey, "env-key");
    EXPECT_FALSE(overridden.mockMode);
    EXPECT_TRUE(overridden.verifierConfigured());
}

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
    EXPECT_FALSE(store.set(QStringLiteral("geminiApiKey"), QStringLiteral("k")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[1, 2");
}

// A configuration that is not a regular file of at most 1 MB is never read: a FIFO would hang the
// start, a link to /dev/zero would fill the memory. One sentence names the file.
TEST(ConfigStore, OnlyARegularFileOfAtMostOneMegabyteIsRead) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p), 0600), 0); },
         "is not a regular file"},
        {"linkToDevZero",
         [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); },
         "is not a regular file"},
        {"directory", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "is not a regular file"},
        {"tooLarge",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("{\"mockMode\": true, \"pad\": \"");
             f.write(QByteArray(1 << 20, 'x'));
             f.write("\"}");
         },
         "is larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        MapEnvironment env;
        env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("vellaro"))));
        ConfigStore store(env);
        c.make(store.filePath());
        QString warning;
        const AppConfig config = store.load(&warning);
        EXPECT_EQ(warning.toStdString(), QStringLiteral("The configuration file %1 %2; the "
                                                        "defaults are used.")
                                             .arg(store.filePath(), QLatin1String(c.reason))
                                             .toStdString());
        EXPECT_FALSE(config.mockMode);
        EXPECT_EQ(config.generationTimeout, std::chrono::milliseconds(45000));
        EXPECT_FALSE(store.set(QStringLiteral("geminiApiKey"), QStringLiteral("k")));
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
    env.values[QStringLiteral("VELLARO_GENERATION_TIMEOUT_MS")] = QStringLiteral("2147483647");
    EXPECT_EQ(ConfigStore(env).load().generationTimeout.count(), 600000);
}

TEST(ConfigStore, SetKeepsTheTimeLimitWithinItsRange) {
    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.path();
    ConfigStore store(env);
    for (const char* refused : {"999", "600001", "2147483647", "0", "-1", "fast"})
        EXPECT_FALSE(store.set(QStringLiteral("generationTimeoutMs"), QLatin1String(refused)))
            << refused;
    EXPECT_FALSE(QFileInfo::exists(store.filePath())) << "a refused value wrote the file";
    for (const char* taken : {"1000", "600000"}) {
        ASSERT_TRUE(store.set(QStringLiteral("generationTimeoutMs"), QLatin1String(taken)));
        EXPECT_EQ(store.load().generationTimeout.count(), QByteArray(taken).toLongLong());
    }
}

} // namespace
