#include "cli/CliApp.h"

#include "app/AppState.h"
#include "cli/CliSession.h"
#include "core/Async.h"

#include "platform/ConfigStore.h"
#include "platform/Environment.h"

namespace {

// Shows whether a secret is set without showing it.
QString masked(const QString& secret) {
    return secret.isEmpty() ? QStringLiteral("(not set)") : QStringLiteral("(set)");
}

int runPath(CliContext& c) {
    ProcessEnvironment env;
    const ConfigStore store(env);
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["file"] = json::toStd(store.filePath());
        c.printJson(out);
    } else {
        c.out << store.filePath() << "\n";
    }
    return 0;
}

int runShow(CliContext& c) {
    ProcessEnvironment env;
    const ConfigStore store(env);
    QString warning;
    const AppConfig config = store.load(&warning);
    if (!warning.isEmpty())
        c.fail(warning);
    if (c.flag(QStringLiteral("--json"))) {
        // Secrets only say whether they are set.
        Json out = Json::object();
        out["file"] = json::toStd(store.filePath());
        out["geminiApiKeySet"] = !config.geminiApiKey.isEmpty();
        out["geminiModel"] = json::toStd(config.geminiModel);
        out["geminiBaseUrl"] = json::toStd(config.geminiBaseUrl);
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
    c.out << "file                 " << store.filePath() << "\n"
          << "geminiApiKey         " << masked(config.geminiApiKey) << "\n"
          << "geminiModel          " << config.geminiModel << "\n"
          << "geminiBaseUrl        " << config.geminiBaseUrl << "\n"
          << "azureOpenAiEndpoint  "
          << (config.azureOpenAiEndpoint.isEmpty() ? QStringLiteral("(not set)")
                                                   : config.azureOpenAiEndpoint)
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
    const std::optional<ScreenPictureConsent> consent =
        enumNames::find<ScreenPictureConsent>(value);
    if (!consent)
        return c.usageError(
            QStringLiteral("screenPictures takes %1, not \"%2\".")
                .arg(CliApp::alternatives(enumNames::names<ScreenPictureConsent>()), value));
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    async::runToEnd(session->state().setScreenPictureConsent(*consent));
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["saved"] = json::toStd(kScreenPictures);
        out["value"] = json::toStd(value);
        c.printJson(out);
    } else {
        c.out << "Saved " << kScreenPictures << " " << value << "\n";
    }
    return 0;
}

int runSet(CliContext& c) {
    const QString key = c.args.at(0);
    if (key == kScreenPictures)
        return runSetScreenPictures(c, c.args.at(1));
    if (!ConfigStore::keys().contains(key))
        return c.usageError(QStringLiteral("config set takes one of the keys %1, not \"%2\".")
                                .arg(CliApp::alternatives(ConfigStore::keys()), key));
    // "-" reads the value from standard input, so a key never shows in the process list.
    QString value = c.args.at(1);
    if (value == QLatin1String("-")) {
        const auto read = c.readSecret(QStringLiteral("Value of %1: ").arg(key),
                                       ConfigStore::kMaxValueBytes, false);
        if (!read)
            return c.fail(QStringLiteral("cannot read the value from standard input."));
        value = QString::fromUtf8(*read);
        if (value.size() > ConfigStore::kMaxValueBytes)
            return c.fail(QStringLiteral("the value on standard input is too long."));
        while (value.endsWith(QLatin1Char('\n')) || value.endsWith(QLatin1Char('\r')))
            value.chop(1);
    }
    ProcessEnvironment env;
    const ConfigStore store(env);
    if (const auto result = store.set(key, value); !result)
        return c.fail(result.error());
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["saved"] = json::toStd(key);
        out["file"] = json::toStd(store.filePath());
        c.printJson(out);
    } else {
        c.out << "Saved " << key << " in " << store.filePath() << "\n";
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
    set.minArguments = set.maxArguments = 2;
    set.details = QStringLiteral("Keys: %1.\nmockMode takes true or false; generationTimeoutMs a "
                                 "number of milliseconds from 1000 to 600000.\nA VALUE of - is "
                                 "read from standard input, so that a key never shows in the "
                                 "process list.\n"
                                 "screenPictures (allowed, declined or ask) answers the overlay's "
                                 "question about\nsending a picture of the screen; it is kept with "
                                 "the account's settings (--user).\n")
                      .arg(ConfigStore::keys().join(QStringLiteral(", ")));
    set.run = runSet;

    CliCommand config{QStringLiteral("config"),
                      {},
                      QStringLiteral("show or change the configuration file (secrets are never "
                                     "printed)")};
    config.subcommands = {path, show, set};
    return {config};
}
