#include "cli/CliApp.h"

#include "platform/ConfigStore.h"
#include "platform/Environment.h"

#include <QFile>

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
        // "-" reads the value from standard input, so a key never shows in the process list.
        QString value = c.args.at(2);
        if (value == QLatin1String("-")) {
            QFile in;
            if (!in.open(stdin, QIODevice::ReadOnly)) {
                c.err << "vellaro-cli: cannot read the value from standard input.\n";
                return 1;
            }
            value = QString::fromUtf8(in.read(ConfigStore::kMaxValueBytes + 1));
            if (value.size() > ConfigStore::kMaxValueBytes) {
                c.err << "vellaro-cli: the value on standard input is too long.\n";
                return 1;
            }
            while (value.endsWith(QLatin1Char('\n')) || value.endsWith(QLatin1Char('\r')))
                value.chop(1);
        }
        const auto result = store.set(c.args.at(1), value);
        if (!result) {
            c.err << result.error() << "\n";
            return 1;
        }
        c.out << "Saved " << c.args.at(1) << " in " << store.filePath() << "\n";
        return 0;
    }
    c.err << "Usage: vellaro-cli config path | show | set KEY VALUE|-\n";
    return 2;
}

} // namespace

QList<CliCommand> configCommands() {
    return {{QStringLiteral("config"), QStringLiteral("config path | show | set KEY VALUE|-"),
             QStringLiteral("show or change the configuration file (secrets are never printed)"),
             runConfig}};
}
