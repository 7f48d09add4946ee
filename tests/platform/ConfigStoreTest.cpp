#include "platform/ConfigStore.h"

#include "platform/Environment.h"

#include "MapEnvironment.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QHash>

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

} // namespace
