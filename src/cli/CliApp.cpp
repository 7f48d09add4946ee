#include "cli/CliApp.h"

#include "platform/DataDirectory.h"
#include "platform/Environment.h"
#include "platform/SqliteBoxStore.h"

#include <QDir>

#include <memory>

CliApp::CliApp(QList<CliCommand> commands)
    : m_commands(std::move(commands)) {}

void CliApp::printHelp(QTextStream& out) const {
    out << "Usage: vellaro-cli [--data-dir DIR] COMMAND [ARGS]\n\n"
           "Vellaro's command line: look at what Vellaro reads, redacts and stores.\n\n"
           "Options:\n"
           "  --help          show this help\n"
           "  --version       show the version\n"
           "  --data-dir DIR  use the data store in DIR (default: $VELLARO_DATA_DIR, else\n"
           "                  ~/.local/share/Vellaro)\n\n"
           "Commands:\n";
    for (const CliCommand& c : m_commands)
        out << "  " << c.usage.leftJustified(50) << " " << c.summary << "\n";
}

int CliApp::run(QStringList args, QTextStream& out, QTextStream& err) {
    ProcessEnvironment env;
    QString dataDir = dataDirectory::resolve(env);
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--help")) {
            printHelp(out);
            return 0;
        }
        if (option == QLatin1String("--version")) {
            out << "vellaro-cli " << VELLARO_VERSION << "\n";
            return 0;
        }
        if (option == QLatin1String("--data-dir") && !args.isEmpty()) {
            dataDir = QDir::cleanPath(QDir(args.takeFirst()).absolutePath());
            continue;
        }
        err << "vellaro-cli: unknown option " << option << "; see vellaro-cli --help.\n";
        return 2;
    }
    if (args.isEmpty()) {
        printHelp(out);
        return 2;
    }

    const QString name = args.takeFirst();
    for (const CliCommand& command : m_commands) {
        if (command.name != name)
            continue;
        std::unique_ptr<SqliteBoxStore> store;
        bool failed = false;
        CliContext context{args, out, err, dataDir, [&]() -> BoxStore* {
                               if (!store && !failed) {
                                   auto opened = SqliteBoxStore::open(dataDir);
                                   if (opened)
                                       store = std::move(opened.value());
                                   else {
                                       failed = true;
                                       err << opened.error() << "\n";
                                   }
                               }
                               return store.get();
                           }};
        if (context.takeFlag(QStringLiteral("--help"))) {
            out << "Usage: vellaro-cli " << command.usage << "\n" << command.summary << "\n";
            return 0;
        }
        int code = 0;
        try {
            code = command.run(context);
        } catch (const BoxStoreError& e) {
            // A write the store refused (read-only file, full disk): said once, never a crash.
            err << e.sentence() << "\n";
            return 1;
        }
        return failed && code == 0 ? 1 : code;
    }
    err << "vellaro-cli: unknown command \"" << name << "\"; see vellaro-cli --help.\n";
    return 2;
}
