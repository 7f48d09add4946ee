#pragma once

#include "core/Json.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

class BoxStore;

// One option of a command: a switch ("--json") or one that takes a value ("--effort LEVEL").
struct CliOption {
    QString name;        // "--effort"
    QString valueName;   // "LEVEL"; empty for a switch
    QString help;        // one line for --help
    QStringList choices; // the accepted values; empty: any text
};

// What a `vellaro-cli` command gets: its arguments and options as parsed against the
// command's own table, the output streams and the data directory in use. The box store is
// opened on first use.
struct CliContext {
    QStringList args; // the positional arguments, in order
    QSet<QString> switches;
    QHash<QString, QString> values;
    QTextStream& out;
    QTextStream& err;
    QString dataDir;
    std::function<BoxStore*()> boxes; // null result: the store could not be opened (already said)
    bool outIsTerminal = false;       // standard output is a terminal, not a pipe or a file

    bool flag(const QString& name) const { return switches.contains(name); }
    std::optional<QString> value(const QString& name) const {
        const auto it = values.constFind(name);
        return it == values.constEnd() ? std::nullopt : std::optional(*it);
    }

    // "vellaro-cli: <sentence>" on standard error; the exit code of a failure (1).
    int fail(const QString& sentence) const;
    // The same for a command line that cannot be run as given (2).
    int usageError(const QString& sentence) const;
    // Two-space indented JSON and a line break on standard output; DEL, C1 and bidirectional
    // controls inside its strings written as \u escapes, as the encoder writes C0 controls.
    void printJson(const Json& value) const;
    // Text printed for a program to read (a redacted file, the exact request): as it is into a
    // pipe or a file; at a terminal its lines and tabs kept, every other control shown escaped.
    QString exact(const QString& text) const;
    // The argument as an absolute, clean path when it is a folder; none after saying so.
    std::optional<QString> folder(const QString& argument) const;
    // A secret from standard input, at most maxBytes + 1 bytes of it (a caller tells a longer
    // one by its size). At a terminal: `prompt` on standard error, the typing hidden, one line.
    // From a pipe or a file: one line when `oneLine`, else everything. None when standard input
    // cannot be opened.
    std::optional<QByteArray> readSecret(const QString& prompt, qint64 maxBytes,
                                         bool oneLine) const;
};

struct CliCommand {
    QString name;      // "analyze"; for a subcommand its own word ("set")
    QString arguments; // the positional part of the usage line: "[DIR] REQUEST"
    QString summary;   // one line for the command list and --help
    QList<CliOption> options;
    int minArguments = 0;
    int maxArguments = 0; // -1: no limit
    QString details;      // more text for --help
    std::function<int(CliContext&)> run;
    // When not empty the first argument names one of these, which then takes the rest.
    QList<CliCommand> subcommands;
};

// The option every command that prints something offers.
inline CliOption jsonOption() {
    return {QStringLiteral("--json"), {}, QStringLiteral("print JSON on standard output"), {}};
}
// The per-user boxes of one account (the base boxes without it).
inline CliOption userOption() {
    return {QStringLiteral("--user"),
            QStringLiteral("ID"),
            QStringLiteral(
                "use the boxes of account ID (not signed in: its password on standard input)"),
            {}};
}
