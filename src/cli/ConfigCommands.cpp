#include "cli/CliApp.h"

#include "platform/ConfigStore.h"
#include "platform/Environment.h"

namespace {

// Shows whether a secret is set without showing it.
QString masked(const QString& secret) {
    return secret.isEmpty() ? QStringLiteral("(not set)") : QStringLiteral("(set)");
}

int runConfig(CliContext& c) {
    ProcessEnvironment env;
    ConfigStore store(env);
    const QString action = c.args.value(0);
    if (action == QLatin1String("path")) {
        c.out << store.filePath() << "\n";
        return 0;
    }
    if (action == QLatin1String("show")) {
        QString warning;
        const AppConfig config = store.load(&warning);
        if (!warning.isEmpty())
            c.err << warning << "\n";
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
    if (action == QLatin1String("set") && c.args.size() == 3) {
        const auto result = store.set(c.args.at(1), c.args.at(2));
        if (!result) {
            c.err << result.error() << "\n";
            return 1;
        }
        c.out << "Saved " << c.args.at(1) << " in " << store.filePath() << "\n";
        return 0;
    }
    c.err << "Usage: vellaro-cli config path | show | set KEY VALUE\n";
    return 2;
}

} // namespace

QList<CliCommand> configCommands() {
    return {{QStringLiteral("config"), QStringLiteral("config path | show | set KEY VALUE"),
             QStringLiteral("show or change the configuration file (secrets are never printed)"),
             runConfig}};
}
