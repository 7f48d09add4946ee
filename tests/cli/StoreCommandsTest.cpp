// history, health and config through the real program.
#include "CliFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using testing_support::FakeAzureServer;
using testing_support::FakeGeminiServer;
using testing_support::FakeResponse;

namespace {

using StoreCommandsTest = CliFixture;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(StoreCommandsTest, HistoryExportWritesTheJsonPrivately) {
    storeProfile();
    for (const char* request : {"add a spinner to pay", "make the pay button blue"})
        ASSERT_EQ(cli({"analyze", "--mock", "--project", projectDir(), request}).code, 0);

    const CliRun listed = cli({"history", "--json"});
    ASSERT_EQ(listed.code, 0);
    const Json entries = listed.json().value_or(Json());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(0).at("roughPrompt"), "make the pay button blue"); // newest first
    EXPECT_EQ(entries.at(1).at("roughPrompt"), "add a spinner to pay");
    EXPECT_TRUE(entries.at(0).at("trace").is_object());
    EXPECT_TRUE(listed.out.startsWith("[\n  {\n    \"projectPathHash\": "));

    const QString file = home.file(QStringLiteral("exports/history.json"));
    QDir().mkpath(QFileInfo(file).path());
    const CliRun exported = cli({"history", "--export", file});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, "Exported 2 analyses to " + file + "\n");
    EXPECT_EQ(readFile(file), listed.out.toUtf8());
    EXPECT_EQ(QFileInfo(file).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"history.json"}));

    // An export over an older file replaces it whole; one that cannot be written says where.
    QFile::remove(file);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    ASSERT_EQ(cli({"history", "--export", file}).code, 0);
    EXPECT_EQ(readFile(file), listed.out.toUtf8());
    const QString nowhere = home.file(QStringLiteral("no/such/dir/history.json"));
    const CliRun refused = cli({"history", "--export", nowhere});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "vellaro-cli: Vellaro cannot write " + nowhere + ": the folder " +
                               home.file(QStringLiteral("no/such/dir")) + " does not exist.\n");
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    const CliRun onFolder = cli({"history", "--export", home.path()});
    EXPECT_EQ(onFolder.code, 1);
    EXPECT_EQ(onFolder.err,
              "vellaro-cli: Vellaro cannot write " + home.path() + ": it is a folder.\n");

    const CliRun plain = cli({"history"});
    EXPECT_TRUE(plain.out.contains("  make the pay button blue\n")) << plain.out.toStdString();
}

TEST_F(StoreCommandsTest, HealthProbesOnlyWhatIsConfigured) {
    struct Case {
        const char* name;
        bool geminiKey;
        std::optional<FakeResponse> countTokens;
        bool azure;
        int code;
        const char* gemini;
        const char* verification;
        const char* firstTitle;
        const char* secondTitle;
        const char* label;
        const char* summary;
    };
    const Case cases[] = {
        {"no key", false, std::nullopt, false, 1, "unconfigured", "unconfigured",
         "AI analysis: Not set up", "Quality verification: Optional", "Blocked",
         "1 blocking issue before reliable analysis."},
        {"key", true, FakeResponse::json(200, R"({"totalTokens":1})"), false, 0, "healthy",
         "unconfigured", "AI analysis: Connected", "Quality verification: Optional",
         "Ready with notes", "Core flow is ready; 1 optional note available."},
        {"key and verifier", true, FakeResponse::json(200, R"({"totalTokens":1})"), true, 0,
         "healthy", "healthy", "AI analysis: Connected", "Quality verification: Active", "Ready",
         "Gemini, project context, privacy, and sync checks look ready."},
        {"service down", true,
         FakeGeminiServer::error(500, "An internal error has occurred.", "INTERNAL"), false, 1,
         "degraded", "unconfigured", "AI analysis: Unavailable", "Quality verification: Optional",
         "Blocked", "1 blocking issue before reliable analysis."},
    };
    azure.http.setResponse(FakeAzureServer::chatPath(), FakeAzureServer::answer("pong"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.clear();
        if (c.geminiKey)
            useGemini();
        else
            env.insert(QStringLiteral("VELLARO_GEMINI_BASE_URL"), gemini.baseUrl());
        if (c.azure) {
            env.insert(QStringLiteral("VELLARO_AZURE_OPENAI_ENDPOINT"), azure.endpoint());
            env.insert(QStringLiteral("VELLARO_AZURE_OPENAI_API_KEY"), QStringLiteral("az-key"));
        }
        if (c.countTokens)
            gemini.http.setResponse(FakeGeminiServer::countTokensPath(), *c.countTokens);
        const qsizetype geminiBefore = gemini.http.requests().size();
        const qsizetype azureBefore = azure.http.requests().size();

        const CliRun run = cli({"health", "--json"});
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        const Json j = run.json().value_or(Json());
        ASSERT_TRUE(j.is_object()) << run.out.toStdString();
        EXPECT_EQ(j.at("gemini"), c.gemini);
        EXPECT_EQ(j.at("verification"), c.verification);
        ASSERT_EQ(j.at("items").size(), 3u);
        EXPECT_EQ(j.at("items").at(0).at("title"), c.firstTitle);
        EXPECT_EQ(j.at("items").at(1).at("title"), c.secondTitle);
        EXPECT_EQ(j.at("items").at(2).at("title"), "Privacy guard active");
        EXPECT_EQ(j.at("label"), c.label);
        EXPECT_EQ(j.at("summary"), c.summary);
        EXPECT_EQ(j.at("readyForAnalysis"), c.code == 0);
        EXPECT_EQ(gemini.http.requests().size() - geminiBefore, c.geminiKey ? 1 : 0);
        EXPECT_EQ(azure.http.requests().size() - azureBefore, c.azure ? 1 : 0);
    }

    // The plain report, and the privacy line counting what the selected project had redacted.
    env.clear();
    useGemini();
    gemini.http.setResponse(FakeGeminiServer::countTokensPath(),
                            FakeResponse::json(200, R"({"totalTokens":1})"));
    storeProfile();
    ASSERT_EQ(cli({"analyze", "--mock", "--project", projectDir(), "add a spinner"}).code, 0);
    const CliRun plain = cli({"health"});
    EXPECT_EQ(plain.code, 0);
    EXPECT_EQ(plain.out, "AI analysis: Connected\n    Ready to analyze your screen and code.\n"
                         "Quality verification: Optional\n    Analysis works on its own; a second "
                         "model can be added.\nSecrets redacted\n    1 potential secret was "
                         "removed before model input.\n\nReady with notes: Core flow is ready; 1 "
                         "optional note available.\n");
}

TEST_F(StoreCommandsTest, ConfigShowsSecretsOnlyAsSetOrNot) {
    // No keyring answers on the test's bus: the key goes into the private file, and the run
    // says where and why.
    const CliRun saved = cli({"config", "set", "geminiApiKey", "very-secret-key"});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out, "Saved geminiApiKey in " +
                             home.file(QStringLiteral("config/vellaro/config.json")) +
                             " (readable by you only)\n");
    EXPECT_TRUE(saved.err.startsWith("vellaro-cli: no desktop keyring took it: "))
        << saved.err.toStdString();
    CliRun run = cli({"config", "show", "--json"});
    ASSERT_EQ(run.code, 0);
    EXPECT_FALSE(run.out.contains("very-secret-key"));
    const Json j = run.json().value_or(Json());
    EXPECT_EQ(j.value("geminiApiKeySet", false), true);
    EXPECT_EQ(j.value("azureOpenAiApiKeySet", true), false);
    EXPECT_EQ(j.value("azureOpenAiEndpoint", Json("x")), Json());
    EXPECT_EQ(j.value("mockMode", true), false);
    EXPECT_EQ(j.value("generationTimeoutMs", 0), 4000); // the environment wins
    EXPECT_EQ(json::toQ(j.value("file", "")),
              home.file(QStringLiteral("config/vellaro/config.json")));

    run = cli({"config", "show"});
    EXPECT_TRUE(run.out.contains("geminiApiKey         (set)\n"));
    EXPECT_FALSE(run.out.contains("very-secret-key"));
    run = cli({"config", "set", "mockMode", "maybe"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "vellaro-cli: mockMode takes true or false.\n");
}

} // namespace

// The answer about screen pictures is the account's setting: in its settings box, not in
// config.json.
TEST_F(StoreCommandsTest, ConfigSetAnswersTheScreenPictureQuestionPerAccount) {
    const CliRun ana =
        cli({"account", "register", "--name", "Ana", "--email", "ana@x.io", "--json"},
            "ana-password\n");
    ASSERT_EQ(ana.code, 0) << ana.err.toStdString();
    const QString anaId = json::toQ(ana.json()->at("id").get<std::string>());
    ASSERT_EQ(cli({"account", "sign-out"}).code, 0);
    ASSERT_EQ(cli({"config", "set", "screenPictures", "allowed"}).code, 0);
    ASSERT_EQ(
        cli({"config", "set", "screenPictures", "declined", "--user", anaId}, "ana-password\n")
            .code,
        0);
    const CliRun bad = cli({"config", "set", "screenPictures", "sure"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains("screenPictures takes")) << bad.err.toStdString();
    const auto store = openStore();
    const auto answer = [&](const QString& box) {
        const auto v = store->get(box, QStringLiteral("screenPictureConsent"));
        return v && v->is_string() ? json::toQ(v->get<std::string>()) : QString();
    };
    EXPECT_EQ(answer(QStringLiteral("app_settings")), "allowed");
    // The account's answer is in its own box, sealed.
    const QList<BoxEntry> anas = store->entries("app_settings_" + anaId);
    ASSERT_EQ(anas.size(), 1);
    EXPECT_FALSE(json::dump(anas.at(0).second).contains(QStringLiteral("declined")));
    QFile config(home.file(QStringLiteral("config/vellaro/config.json")));
    if (config.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(config.readAll().contains("screenPictures"));
    }
}
