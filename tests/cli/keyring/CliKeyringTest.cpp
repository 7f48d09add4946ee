// vellaro-cli keeps keys where the window's settings keep them: in the desktop keyring when one
// runs, config.json then holding none of them.
#include "CliFixture.h"
#include "KeyringSession.h"

#include <QDir>
#include <QFile>

namespace {

[[maybe_unused]] testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new KeyringSession(true));

using CliKeyringTest = CliFixture;

TEST_F(CliKeyringTest, KeysGoIntoTheKeyringAndAreReadFromIt) {
    const QString path = home.file(QStringLiteral("config/vellaro/config.json"));
    // A key saved in the file before moves into the keyring with the next save.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("config/vellaro"))));
    home.write(QStringLiteral("config/vellaro/config.json"),
               R"({"geminiApiKey": "AIzaOldKeyInTheFile-0000", "mockMode": false})");
    const CliRun gemini1 =
        cli({"config", "set", "geminiApiKey", "-"}, "AIzaKeyringCli-0123456789\n");
    ASSERT_EQ(gemini1.code, 0) << gemini1.err.toStdString();
    EXPECT_EQ(gemini1.out, "Saved geminiApiKey in the desktop keyring; " + path + " keeps none\n");
    EXPECT_EQ(gemini1.err, "");
    const CliRun azure1 =
        cli({"config", "set", "azureOpenAiApiKey", "-", "--json"}, "azure-key-1\n");
    ASSERT_EQ(azure1.code, 0) << azure1.err.toStdString();
    EXPECT_EQ(azure1.json().value_or(Json()).value("in", ""), "keyring");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("AIza")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("azure-key-1")) << bytes.toStdString();
    const Json stored = json::parse(bytes.toStdString()).value_or(Json());
    EXPECT_EQ(stored.value("keyring", Json()), Json({"geminiApiKey", "azureOpenAiApiKey"}));

    // Later runs read them from the keyring, as the window does.
    const Json shown = cli({"config", "show", "--json"}).json().value_or(Json());
    EXPECT_EQ(shown.value("geminiApiKeySet", false), true);
    EXPECT_EQ(shown.value("azureOpenAiApiKeySet", false), true);
    storeProfile();
    env.insert(QStringLiteral("VELLARO_GEMINI_BASE_URL"), this->gemini.baseUrl());
    this->gemini.enqueueAnswer(draftAnswer("In @app/page.tsx, add a spinner."));
    const CliRun run = cli({"analyze", "--project", projectDir(), "add a spinner"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_EQ(this->gemini.generateCount(), 1);
    EXPECT_EQ(this->gemini.http.requests().last().header("x-goog-api-key"),
              QByteArray("AIzaKeyringCli-0123456789"));

    // An empty value removes the key from both.
    const CliRun removed = cli({"config", "set", "geminiApiKey", ""});
    ASSERT_EQ(removed.code, 0) << removed.err.toStdString();
    EXPECT_EQ(
        cli({"config", "show", "--json"}).json().value_or(Json()).value("geminiApiKeySet", true),
        false);
}

} // namespace
