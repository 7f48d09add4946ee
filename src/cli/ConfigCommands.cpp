/*
 * Implements the config command and its path, show and set subcommands. path and show only read:
 * show loads the configuration as a window would, so the environment's overrides are included, and
 * it reports secrets only as set or not set. set routes each key by kind. screenPictures goes to
 * the account's settings through a session. The keys AiServiceSetup counts as secrets go through
 * it to the keyring or the file. Every other key goes straight into the configuration file through
 * ConfigStore. Each command prints either a sentence or, with --json, one JSON value.
 */
#include "cli/CliApp.h"

#include "app/AiServiceSetup.h"
#include "app/AppState.h"
#include "cli/CliSession.h"
#include "core/Async.h"
#include "core/TerminalText.h"

#include "platform/ConfigStore.h"
#include "platform/Environment.h"
#include "platform/Platform.h"

namespace {

// Shows whether a secret is set without showing it.
QString masked(const QString& secret) {
    // Only emptiness is checked, so a value made of spaces shows as (set).
    return secret.isEmpty() ? QStringLiteral("(not set)") : QStringLiteral("(set)");
}

int runPath(CliContext& c) {
    // Only the environment is needed to locate the file; the configuration itself is not read.
    ProcessEnvironment env;
    const ConfigStore store(env);
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["file"] = json::toStd(store.filePath());
        c.printJson(out);
    } else {
        c.out << terminalText::safe(store.filePath()) << "\n";
    }
    return 0;
}

int runShow(CliContext& c) {
    // configure fills the platform as a window's start would, so the values shown include the
    // environment's overrides and the keyring's keys; any warning is printed on standard error
    // first.
    Platform platform;
    CliSession::configure(c, platform);
    const AppConfig& config = platform.config;
    const ConfigStore store(*platform.environment);
    if (c.flag(QStringLiteral("--json"))) {
        // Secrets only say whether they are set.
        Json out = Json::object();
        out["file"] = json::toStd(store.filePath());
        out["geminiApiKeySet"] = !config.geminiApiKey.isEmpty();
        out["geminiModel"] = json::toStd(config.geminiModel);
        out["geminiBaseUrl"] = json::toStd(config.geminiBaseUrl);
        // An unset endpoint becomes JSON null rather than an empty string, matching the (not set)
        // of the text form.
        out["azureOpenAiEndpoint"] = config.azureOpenAiEndpoint.isEmpty()
                                         ? Json()
                                         : Json(json::toStd(config.azureOpenAiEndpoint));
        out["azureOpenAiApiKeySet"] = !config.azureOpenAiApiKey.isEmpty();
        out["accountSaltSet"] = !config.accountSalt.isEmpty();
        out["mockMode"] = config.mockMode;
        out["generationTimeoutMs"] = config.generationTimeout.count();
        c.printJson(out);
        return 0;
    }
    // The labels are padded to one width so the values line up; strings from the configuration
    // pass through terminalText::safe.
    c.out << "file                 " << terminalText::safe(store.filePath()) << "\n"
          << "geminiApiKey         " << masked(config.geminiApiKey) << "\n"
          << "geminiModel          " << terminalText::safe(config.geminiModel) << "\n"
          << "geminiBaseUrl        " << terminalText::safe(config.geminiBaseUrl) << "\n"
          << "azureOpenAiEndpoint  "
          << (config.azureOpenAiEndpoint.isEmpty() ? QStringLiteral("(not set)")
                                                   : terminalText::safe(config.azureOpenAiEndpoint))
          << "\n"
          << "azureOpenAiApiKey    " << masked(config.azureOpenAiApiKey) << "\n"
          << "accountSalt          " << masked(config.accountSalt) << "\n"
          << "mockMode             " << (config.mockMode ? "true" : "false") << "\n"
          << "generationTimeoutMs  " << config.generationTimeout.count() << "\n";
    return 0;
}

// The answer to the overlay's question about pictures of the screen: an account's setting,
// kept in its settings box rather than in the configuration file.
const QString kScreenPictures = QStringLiteral("screenPictures");

int runSetScreenPictures(CliContext& c, const QString& value) {
    // The value is checked against ScreenPictureConsent's names before any session is opened, so a
    // wrong value exits with 2 without touching the store.
    const std::optional<ScreenPictureConsent> consent =
        enumNames::find<ScreenPictureConsent>(value);
    if (!consent)
        return c.usageError(
            QStringLiteral("screenPictures takes %1, not \"%2\".")
                .arg(CliApp::alternatives(enumNames::names<ScreenPictureConsent>()), value));
    // A session is needed because the answer is kept with one account's settings, the one picked
    // with --user.
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    async::runToEnd(session->state().setScreenPictureConsent(*consent));
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["saved"] = json::toStd(kScreenPictures);
        // The text as typed is echoed back; it is already known to name a consent.
        out["value"] = json::toStd(value);
        c.printJson(out);
    } else {
        c.out << "Saved " << kScreenPictures << " " << terminalText::safe(value) << "\n";
    }
    return 0;
}

// A key goes where the window's settings put it: into the desktop keyring when one answers,
// config.json then keeping none, else into config.json (readable by its owner only). An empty
// value removes it from both.
int runSetSecret(CliContext& c, AiServiceSetup::Secret secret, const QString& value) {
    Platform platform;
    CliSession::configure(c, platform);
    AiServiceSetup setup(platform, [] { return nullptr; });
    const QString key = AiServiceSetup::fileKey(secret);
    // A value of only whitespace counts as empty and removes the key, so "  " removes the key
    // instead of saving spaces.
    const bool removing = value.trimmed().isEmpty();
    const Result<void> done =
        async::runToEnd(removing ? setup.removeSecret(secret) : setup.saveSecret(secret, value));
    if (!done)
        return c.fail(done.error());
    const ConfigStore store(*platform.environment);
    // Where the key ended up is read back from the file's keyring list after the save, not
    // assumed; a removal has no place to report.
    const bool inKeyring = !removing && store.keyringKeys().contains(key);
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out[removing ? "removed" : "saved"] = json::toStd(key);
        if (!removing)
            out["in"] = inKeyring ? "keyring" : "file";
        out["file"] = json::toStd(store.filePath());
        c.printJson(out);
    } else if (removing) {
        c.out << "Removed " << key << "; neither the keyring nor "
              << terminalText::safe(store.filePath()) << " keeps it\n";
    } else if (inKeyring) {
        c.out << "Saved " << key << " in the desktop keyring; "
              << terminalText::safe(store.filePath()) << " keeps none\n";
    } else {
        c.out << "Saved " << key << " in " << terminalText::safe(store.filePath())
              << " (readable by you only)\n";
        // The key is saved to the file only: the keyring's reason for refusing goes to standard
        // error, while the success line stays on standard output.
        if (!setup.keyringProblem().isEmpty())
            c.err << "vellaro-cli: no desktop keyring took it: "
                  << terminalText::safe(setup.keyringProblem()) << "\n";
    }
    const QString variable = AiServiceSetup::environmentName(secret);
    // An environment variable for this secret still overrides the saved value, so a warning
    // follows even a success; the exit code stays 0.
    if (platform.environment->has(variable))
        c.err << "vellaro-cli: " << variable << " is set and still wins over it.\n";
    return 0;
}

int runSet(CliContext& c) {
    // set's argument table fixes exactly two arguments before run is called, so at(0) and at(1)
    // are in range.
    const QString key = c.args.at(0);
    // screenPictures is matched before ConfigStore's key list, because it is kept in the account's
    // settings and not in the file.
    if (key == kScreenPictures)
        return runSetScreenPictures(c, c.args.at(1));
    if (!ConfigStore::keys().contains(key))
        return c.usageError(QStringLiteral("config set takes one of the keys %1, not \"%2\".")
                                .arg(CliApp::alternatives(ConfigStore::keys()), key));
    // "-" reads the value from standard input, so a key never shows in the process list.
    QString value = c.args.at(1);
    if (value == QLatin1String("-")) {
        // oneLine is false: from a pipe or a file everything up to kMaxValueBytes + 1 bytes is
        // read; at a terminal, one line.
        const auto read = c.readSecret(QStringLiteral("Value of %1: ").arg(key),
                                       ConfigStore::kMaxValueBytes, false);
        if (!read)
            return c.fail(QStringLiteral("cannot read the value from standard input."));
        value = QString::fromUtf8(*read);
        // The read allows one byte past the limit, so a value that exceeds it is caught here as
        // longer than kMaxValueBytes.
        if (value.size() > ConfigStore::kMaxValueBytes)
            return c.fail(QStringLiteral("the value on standard input is too long."));
        // Every trailing \n and \r is dropped, so "abc\r\n" and input ending in blank lines both
        // keep only "abc".
        while (value.endsWith(QLatin1Char('\n')) || value.endsWith(QLatin1Char('\r')))
            value.chop(1);
    }
    // Secret keys go down the keyring-or-file path; no other key touches the keyring.
    if (const auto secret = AiServiceSetup::secretFor(key))
        return runSetSecret(c, *secret, value);
    ProcessEnvironment env;
    const ConfigStore store(env);
    // A refusal from ConfigStore::set is printed as its own sentence, with exit code 1.
    if (const auto result = store.set(key, value); !result)
        return c.fail(result.error());
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["saved"] = json::toStd(key);
        out["file"] = json::toStd(store.filePath());
        c.printJson(out);
    } else {
        c.out << "Saved " << key << " in " << terminalText::safe(store.filePath()) << "\n";
    }
    return 0;
}

} // namespace

QList<CliCommand> configCommands() {
    CliCommand path{QStringLiteral("path"),
                    {},
                    QStringLiteral("where the configuration file is"),
                    {jsonOption()}};
    path.run = runPath;
    CliCommand show{QStringLiteral("show"),
                    {},
                    QStringLiteral("the configuration in use, the environment's overrides "
                                   "included; secrets only say whether they are set"),
                    {jsonOption()}};
    show.run = runShow;
    CliCommand set{QStringLiteral("set"),
                   QStringLiteral("KEY VALUE|-"),
                   QStringLiteral("change one key of the configuration file, keeping the others"),
                   {userOption(), jsonOption()}};
    // Exactly two arguments: the KEY, and a VALUE or -.
    set.minArguments = set.maxArguments = 2;
    // The key list comes from ConfigStore::keys(), so the help text follows the store;
    // screenPictures is described by hand because set handles it apart from those keys.
    set.details = QStringLiteral("Keys: %1.\nmockMode takes true or false; generationTimeoutMs a "
                                 "number of milliseconds from 1000 to 600000.\nA VALUE of - is "
                                 "read from standard input, so that a key never shows in the "
                                 "process list.\ngeminiApiKey and azureOpenAiApiKey go into the "
                                 "desktop keyring when one runs (config.json\nthen keeps none), "
                                 "else into config.json; an empty value removes the key.\n"
                                 "screenPictures (allowed, declined or ask) answers the overlay's "
                                 "question about\nsending a picture of the screen; it is kept with "
                                 "the account's settings (--user).\n")
                      .arg(ConfigStore::keys().join(QStringLiteral(", ")));
    set.run = runSet;

    // config has no run of its own; it only groups the three subcommands, so its first argument
    // must name one of them.
    CliCommand config{QStringLiteral("config"),
                      {},
                      QStringLiteral("show or change the configuration file (secrets are never "
                                     "printed)")};
    config.subcommands = {path, show, set};
    return {config};
}
