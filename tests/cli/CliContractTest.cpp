// The contract every command keeps: --help, JSON alone on standard output with --json, one
// sentence on standard error for what it refuses, and the exit codes 0, 1 and 2.
#include "CliFixture.h"

namespace {

using CliContractTest = CliFixture;

// Every command and subcommand, as typed.
const QList<QStringList> kCommands{
    {"config"},
    {"config", "path"},
    {"config", "show"},
    {"config", "set"},
    {"snapshot"},
    {"redact"},
    {"audit"},
    {"stack"},
    {"intelligence"},
    {"projects"},
    {"projects", "list"},
    {"projects", "link"},
    {"analyze"},
    {"history"},
    {"profile"},
    {"profile", "show"},
    {"profile", "set"},
    {"account"},
    {"account", "show"},
    {"account", "register"},
    {"account", "sign-in"},
    {"account", "sign-out"},
    {"health"},
};

bool isParent(const QStringList& command) {
    return command.size() == 1 &&
           QStringList({"config", "projects", "profile", "account"}).contains(command.first());
}

// One line, in the one message style.
void expectOneSentence(const CliRun& run) {
    EXPECT_TRUE(run.err.startsWith("vellaro-cli: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(".\n")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
}

TEST_F(CliContractTest, EveryCommandHasHelp) {
    for (const QStringList& command : kCommands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CliRun run = cli(command + QStringList{"--help"});
        EXPECT_EQ(run.code, 0);
        EXPECT_TRUE(run.out.startsWith("Usage: vellaro-cli " + command.join(' ')))
            << run.out.toStdString();
        EXPECT_EQ(run.err, "");
        if (!isParent(command)) {
            EXPECT_TRUE(run.out.contains("  --help ")) << run.out.toStdString();
        }
    }
    const CliRun top = cli({"--help"});
    EXPECT_EQ(top.code, 0);
    for (const QStringList& command : kCommands)
        if (command.size() == 1) {
            EXPECT_TRUE(top.out.contains("\n  " + command.first() + " "))
                << command.first().toStdString();
        }
    // profile set lists the ids it takes.
    const CliRun set = cli({"profile", "set", "--help"});
    for (const char* id : {"vibe-coder", "prompt-first", "developer", "client-sites", "saas",
                           "personal", "mobile", "technical", "explained"})
        EXPECT_TRUE(set.out.contains(QString::fromLatin1(id))) << id;
}

TEST_F(CliContractTest, UnknownFlagsAreRefusedByName) {
    for (const QStringList& command : kCommands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CliRun run = cli(command + QStringList{"--bogus"});
        EXPECT_EQ(run.code, 2);
        expectOneSentence(run);
        if (isParent(command))
            EXPECT_TRUE(run.err.contains(", not \"--bogus\".")) << run.err.toStdString();
        else
            EXPECT_TRUE(run.err.startsWith("vellaro-cli: " + command.join(' ') +
                                           " does not take --bogus; it takes "))
                << run.err.toStdString();
    }
}

TEST_F(CliContractTest, RefusalsNameTheFlagAndWhatItTakes) {
    const QString missing = home.file(QStringLiteral("missing"));
    struct Case {
        QStringList args;
        int code;
        QString message;
    };
    const Case cases[] = {
        {{"analyze", "--effort", "turbo", "go"},
         2,
         "--effort takes fast, balanced or deep, not \"turbo\"."},
        {{"analyze", "--mode", "yolo", "go"},
         2,
         "--mode takes prompt, full or auto, not \"yolo\"."},
        {{"analyze", "go", "--effort"}, 2, "--effort needs a value: fast, balanced or deep."},
        {{"analyze", "--json=yes", "go"}, 2, "--json takes no value."},
        {{"analyze"},
         2,
         "analyze takes the arguments [DIR] REQUEST, not none; see vellaro-cli "
         "analyze --help."},
        {{"analyze", "--project", projectDir(), projectDir(), "go"},
         2,
         "analyze takes the folder as DIR or with --project, not both."},
        {{"analyze", "--project", missing, "go"}, 2, missing + " is not a folder."},
        {{"snapshot", missing}, 2, missing + " is not a folder."},
        {{"profile", "set", "--experience", "wizard"},
         2,
         "--experience takes vibe-coder, prompt-first or developer, not \"wizard\"."},
        {{"profile", "set", "--tone", "loud"},
         2,
         "--tone takes technical or explained, not \"loud\"."},
        {{"profile", "set", "--focus"},
         2,
         "--focus needs a value: client-sites, saas, personal or mobile."},
        {{"profile"}, 2, "profile needs one of show or set; see vellaro-cli profile --help."},
        {{"profile", "delete"}, 2, "profile takes show or set, not \"delete\"."},
        {{"config", "set", "colour", "red"},
         2,
         "config set takes one of the keys geminiApiKey, geminiModel, geminiBaseUrl, "
         "azureOpenAiEndpoint, azureOpenAiApiKey, accountSalt, mockMode or generationTimeoutMs, "
         "not \"colour\"."},
        {{"history", "--export"}, 2, "--export needs a value (FILE)."},
        {{"stack", projectDir(), "extra"},
         2,
         "stack takes the arguments DIR, not 2 arguments; see vellaro-cli stack --help."},
        {{"explode"},
         2,
         "there is no command \"explode\"; it takes config, snapshot, redact, audit, stack, "
         "intelligence, projects, analyze, history, profile, account, health or discover."},
        {{"redact", missing}, 1, "cannot read " + missing + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err, "vellaro-cli: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    // A refused profile leaves the stored one as it was.
    storeProfile();
    const Json before = cli({"profile", "show", "--json"}).json().value_or(Json());
    EXPECT_EQ(cli({"profile", "set", "--experience", "wizard", "--tone", "explained"}).code, 2);
    EXPECT_EQ(cli({"profile", "show", "--json"}).json(), before);
}

TEST_F(CliContractTest, JsonIsAloneOnStandardOutput) {
    storeProfile();
    const QString history = home.file(QStringLiteral("history.json"));
    const QList<QStringList> commands{
        {"config", "path", "--json"},
        {"config", "set", "geminiModel", "gemini-2.5-flash", "--json"},
        {"config", "show", "--json"},
        {"snapshot", projectDir(), "--combined", "--json"},
        {"redact", "--json"},
        {"audit", projectDir(), "--json"},
        {"stack", projectDir(), "--json"},
        {"intelligence", projectDir(), "--json"},
        {"projects", "link", projectDir(), "--json"},
        {"projects", "list", "--json"},
        {"analyze", "--mock", "--json", "add a spinner"},
        {"analyze", "--dry-run", "--json", "add a spinner"},
        {"history", "--json"},
        {"history", "--json", "--export", history},
        {"profile", "show", "--json"},
        {"profile", "set", "--tone", "explained", "--json"},
        {"health", "--json"},
    };
    env.insert(QStringLiteral("VELLARO_MOCK_MODE"), QStringLiteral("1"));
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CliRun run = cli(command, "token = 'abcdefgh1234'\n");
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        const auto parsed = run.json();
        ASSERT_TRUE(parsed) << run.out.toStdString();
        EXPECT_TRUE(parsed->is_object() || parsed->is_array());
        EXPECT_TRUE(run.out.endsWith("\n"));
        // Two-space indentation, the same for every command.
        if (parsed->size() > 0) {
            EXPECT_TRUE(run.out.contains("\n  \"") || run.out.contains("\n  {"))
                << run.out.toStdString();
        }
    }
}

TEST_F(CliContractTest, ProfileShowIsPlainUnlessAskedForJson) {
    CliRun run = cli({"profile", "show"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "No profile yet; vellaro-cli profile set stores one.\n");
    run = cli({"profile", "show", "--json"});
    EXPECT_EQ(run.json(), Json());
    EXPECT_EQ(run.out, "null\n");

    storeProfile();
    run = cli({"profile", "show"});
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(run.json()) << run.out.toStdString();
    EXPECT_TRUE(run.out.startsWith("experience  developer (I'm a developer who uses AI to move "
                                   "faster)\ntools       Cursor, Claude Code\n"))
        << run.out.toStdString();
    const Json profile = cli({"profile", "show", "--json"}).json().value_or(Json());
    EXPECT_EQ(profile.value("experienceLevel", ""), "developer");
    EXPECT_EQ(profile.value("primaryTools", Json()), Json({"Cursor", "Claude Code"}));
    EXPECT_EQ(profile.value("projectFocus", ""), "saas");
    EXPECT_EQ(profile.value("tonePreference", ""), "technical");
}

} // namespace
