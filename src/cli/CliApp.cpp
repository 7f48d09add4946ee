/*
 * Parses vellaro-cli's command line and runs the matching command. run reads the global options
 * before the command name, finds the command by that word, and builds a CliContext whose store is
 * opened only when a command first asks for it. dispatch walks nested subcommands word by word and
 * answers --help at any level. parseArguments then checks the rest against the command's option
 * table, filling the context's switches, values and positional args before the command's run is
 * called. The exit codes are 0, 1 for a failure and 2 for a command line that cannot be run.
 */
#include "cli/CliApp.h"

#include "core/TerminalText.h"
#include "platform/BoxStore.h"
#include "platform/DataDirectory.h"
#include "platform/Environment.h"
#include "platform/SqliteBoxStore.h"
#include "platform/TerminalEcho.h"

#include <QDir>

#include <memory>

#include <unistd.h>

namespace {

// This option appears in every option list shown by help and in the unknown-option message, but
// belongs to no command's table; dispatch handles it before parsing.
const CliOption kHelpOption{QStringLiteral("--help"), {}, QStringLiteral("show this help"), {}};

QStringList namesOf(const QList<CliCommand>& commands) {
    QStringList names;
    for (const CliCommand& c : commands)
        names << c.name;
    return names;
}

// For example, a command with subcommands gives "account COMMAND", and the analyze table gives
// "analyze [DIR] REQUEST [OPTIONS]".
QString usageLine(const CliCommand& command, const QString& path) {
    QString line = path;
    if (!command.subcommands.isEmpty())
        line += QStringLiteral(" COMMAND");
    if (!command.arguments.isEmpty())
        line += QLatin1Char(' ') + command.arguments;
    if (!command.options.isEmpty())
        line += QStringLiteral(" [OPTIONS]");
    return line;
}

// A command with subcommands lists them and stops there; only a leaf command lists its options,
// with --help last, followed by its details.
void printCommandHelp(QTextStream& out, const CliCommand& command, const QString& path) {
    // The summary, a phrase in the command list, as a sentence.
    QString sentence = command.summary;
    // For example, "run one analysis and save it" becomes "Run one analysis and save it." once the
    // full stop is added.
    if (!sentence.isEmpty())
        sentence[0] = sentence.at(0).toUpper();
    out << "Usage: vellaro-cli " << usageLine(command, path) << "\n\n" << sentence << ".\n";
    if (!command.subcommands.isEmpty()) {
        out << "\nCommands:\n";
        for (const CliCommand& sub : command.subcommands)
            out << "  " << (sub.name + QLatin1Char(' ') + sub.arguments).leftJustified(22) << " "
                << sub.summary << "\n";
        out << "\n'vellaro-cli " << path << " COMMAND --help' tells more about each.\n";
        return;
    }
    out << "\nOptions:\n";
    QList<CliOption> options = command.options;
    options << kHelpOption;
    for (const CliOption& o : options) {
        const QString head =
            o.valueName.isEmpty() ? o.name : o.name + QLatin1Char(' ') + o.valueName;
        out << "  " << head.leftJustified(22) << " " << o.help;
        // A fixed set of values is shown after the help text, for example "(fast, balanced or
        // deep)".
        if (!o.choices.isEmpty())
            out << " (" << CliApp::alternatives(o.choices) << ")";
        out << "\n";
    }
    if (!command.details.isEmpty())
        out << "\n" << command.details;
}

// Splits the command line into the options of the command's table and its positional
// arguments; the one-sentence reason when it does not fit the table.
std::optional<QString> parseArguments(const CliCommand& command, const QString& path,
                                      const QStringList& args, CliContext& context) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A word is positional after "--", when it does not start with "--", or when it is exactly
        // "--". So "-x" and "-" are positional too. Only the first "--" ends the options and is
        // dropped; any later "--" is kept as an argument.
        if (optionsEnded || !arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            if (!optionsEnded && arg == QLatin1String("--"))
                optionsEnded = true;
            else
                context.args << arg;
            continue;
        }
        // "--effort=deep" splits into the name "--effort" and the value "deep"; without "=", the
        // whole word is the name.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? arg : arg.left(equals);
        const CliOption* option = nullptr;
        for (const CliOption& o : command.options)
            if (o.name == name)
                option = &o;
        if (!option) {
            QStringList names;
            for (const CliOption& o : command.options)
                names << o.name;
            names << kHelpOption.name;
            return QStringLiteral("%1 does not take %2; it takes %3.")
                .arg(path, terminalText::safe(name), CliApp::alternatives(names));
        }
        // A switch takes no value: "--json=1" is refused, while "--json" is recorded.
        if (option->valueName.isEmpty()) {
            if (equals >= 0)
                return QStringLiteral("%1 takes no value.").arg(name);
            context.switches.insert(name);
            continue;
        }
        QString value;
        if (equals >= 0) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--"))) {
            value = args.at(++i);
        } else {
            return option->choices.isEmpty()
                       ? QStringLiteral("%1 needs a value (%2).").arg(name, option->valueName)
                       : QStringLiteral("%1 needs a value: %2.")
                             .arg(name, CliApp::alternatives(option->choices));
        }
        // With choices, only a listed word is kept; "--mode=" gives an empty value, which is
        // refused here too.
        if (!option->choices.isEmpty() && !option->choices.contains(value))
            return QStringLiteral("%1 takes %2, not \"%3\".")
                .arg(name, CliApp::alternatives(option->choices), terminalText::safe(value));
        context.values.insert(name, value);
    }
    const qsizetype count = context.args.size();
    // A negative maxArguments means no upper limit. For example, analyze (one to two words) given
    // three gives "analyze takes the arguments [DIR] REQUEST, not 3 arguments; see vellaro-cli
    // analyze --help."
    if (count < command.minArguments ||
        (command.maxArguments >= 0 && count > command.maxArguments)) {
        const QString shape = command.arguments.isEmpty()
                                  ? QStringLiteral("no arguments")
                                  : QStringLiteral("the arguments ") + command.arguments;
        return QStringLiteral("%1 takes %2, not %3; see vellaro-cli %1 --help.")
            .arg(path, shape,
                 count == 0   ? QStringLiteral("none")
                 : count == 1 ? QStringLiteral("1 argument")
                              : QStringLiteral("%1 arguments").arg(count));
    }
    // No reason means the context is filled and the command can run.
    return std::nullopt;
}

} // namespace

CliApp::CliApp(QList<CliCommand> commands)
    : m_commands(std::move(commands)) {}

// For example, an empty list gives "", one item gives that item alone, and fast, balanced, deep
// gives "fast, balanced or deep".
QString CliApp::alternatives(const QStringList& items) {
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           items.last();
}

void CliApp::printHelp(QTextStream& out) const {
    out << "Usage: vellaro-cli [--data-dir DIR] COMMAND [ARGS]\n\n"
           "Vellaro's command line: look at what Vellaro reads, redacts and stores, and run an\n"
           "analysis without the windows.\n\n"
           "Options:\n"
           "  --help          show this help\n"
           "  --version       show the version\n"
           "  --data-dir DIR  use the data store in DIR (default: $VELLARO_DATA_DIR, else\n"
           "                  ~/.local/share/Vellaro)\n\n"
           "Commands:\n";
    for (const CliCommand& c : m_commands)
        out << "  " << usageLine(c, c.name).leftJustified(40) << " " << c.summary << "\n";
    out << "\n'vellaro-cli COMMAND --help' tells more about each. Exit codes: 0 success, 1 "
           "failure,\n2 a command line that cannot be run as given. QT_LOGGING_RULES="
           "\"vellaro.*=true\" shows\nthe diagnostic lines.\n";
}

// Recursive: path grows by one word per subcommand, for example "account" then "account sign-in",
// and names the command in help and error messages.
int CliApp::dispatch(const CliCommand& command, const QString& path, QStringList args,
                     CliContext& context) const {
    if (!command.subcommands.isEmpty()) {
        const QStringList names = namesOf(command.subcommands);
        if (args.isEmpty())
            return context.usageError(
                QStringLiteral("%1 needs one of %2; see vellaro-cli %1 --help.")
                    .arg(path, alternatives(names)));
        const QString word = args.takeFirst();
        // At a level with subcommands, --help counts only in place of the subcommand word; after
        // that word, --help is passed down to the next level.
        if (word == kHelpOption.name) {
            printCommandHelp(context.out, command, path);
            return 0;
        }
        for (const CliCommand& sub : command.subcommands)
            if (sub.name == word)
                return dispatch(sub, path + QLatin1Char(' ') + sub.name, args, context);
        return context.usageError(QStringLiteral("%1 takes %2, not \"%3\".")
                                      .arg(path, alternatives(names), terminalText::safe(word)));
    }
    // --help wins wherever it stands before a "--".
    for (const QString& arg : args) {
        // Words after "--" are arguments, so a REQUEST of "--help" can be passed as "-- --help".
        if (arg == QLatin1String("--"))
            break;
        // This check runs before parsing, so help is shown even when the rest of the line would be
        // refused.
        if (arg == kHelpOption.name) {
            printCommandHelp(context.out, command, path);
            return 0;
        }
    }
    // A parse problem is a usage error; only a line that fits the table reaches the command.
    if (const auto problem = parseArguments(command, path, args, context))
        return context.usageError(*problem);
    return command.run(context);
}

int CliApp::run(QStringList args, QTextStream& out, QTextStream& err) {
    ProcessEnvironment env;
    QString dataDir = dataDirectory::resolve(env);
    // Only options before the command name are global; the first word not starting with "--" ends
    // this loop and becomes the command name.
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
        // --data-dir consumes the next word whatever it is; a relative DIR becomes an absolute,
        // cleaned path against the working directory.
        if (option == QLatin1String("--data-dir") && !args.isEmpty()) {
            dataDir = QDir::cleanPath(QDir(args.takeFirst()).absolutePath());
            continue;
        }
        err << "vellaro-cli: "
            << (option == QLatin1String("--data-dir")
                    ? QStringLiteral("--data-dir needs a value (DIR).")
                    : QStringLiteral("unknown option %1; it takes --help, --version or "
                                     "--data-dir DIR before the command.")
                          .arg(terminalText::safe(option)))
            << "\n";
        return 2;
    }
    // With no command, the help goes to standard error and the exit code is 2.
    if (args.isEmpty()) {
        printHelp(err);
        return 2;
    }

    const QString name = args.takeFirst();
    for (const CliCommand& command : m_commands) {
        if (command.name != name)
            continue;
        // The store and the failed flag are shared with the opener lambda below; each command run
        // gets its own copies.
        std::unique_ptr<SqliteBoxStore> store;
        bool failed = false;
        // The three empty fields are filled while parsing; the last field tells whether standard
        // output is a terminal.
        CliContext context{{},
                           {},
                           {},
                           out,
                           err,
                           dataDir,
                           [&]() -> BoxStore* {
                               // The store is opened once, on the first call. A failure is
                               // remembered, so it is neither retried nor reported twice, and
                               // every later call returns null.
                               if (!store && !failed) {
                                   auto opened = SqliteBoxStore::open(dataDir);
                                   if (opened)
                                       store = std::move(opened.value());
                                   else {
                                       failed = true;
                                       err << "vellaro-cli: "
                                           << terminalText::safeLines(opened.error()) << "\n";
                                   }
                               }
                               return store.get();
                           },
                           TerminalEcho::isTerminal(STDOUT_FILENO)};
        int code = 0;
        // A BoxStoreError thrown anywhere below dispatch ends the command with one failure
        // sentence.
        try {
            code = dispatch(command, name, args, context);
        } catch (const BoxStoreError& e) {
            // A write the store refused (read-only file, full disk): said once, never a crash.
            return context.fail(e.sentence());
        }
        // A command that carried on after the store failed to open still exits 1, even if it
        // returned 0.
        return failed && code == 0 ? 1 : code;
    }
    // For an unknown command, the message lists every known name and the exit code is 2.
    err << "vellaro-cli: there is no command \"" << terminalText::safe(name) << "\"; it takes "
        << alternatives(namesOf(m_commands)) << ".\n";
    return 2;
}
