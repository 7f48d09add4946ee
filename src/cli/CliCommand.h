#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class BoxStore;

// What a `vellaro-cli` subcommand gets: its own arguments (after the subcommand name), the
// output streams and the data directory in use. The box store is opened on first use.
struct CliContext {
    QStringList args;
    QTextStream& out;
    QTextStream& err;
    QString dataDir;
    std::function<BoxStore*()> boxes; // null result: the store could not be opened (already said)

    bool takeFlag(const QString& flag) { return args.removeAll(flag) > 0; }
    // The value after an option ("--query TEXT"); empty when absent.
    QString takeOption(const QString& option) {
        const int i = args.indexOf(option);
        if (i < 0 || i + 1 >= args.size())
            return {};
        const QString value = args.at(i + 1);
        args.remove(i, 2);
        return value;
    }
};

struct CliCommand {
    QString name;                        // "snapshot", "projects"
    QString usage;                       // "snapshot DIR [--query TEXT] [--combined] [--json]"
    QString summary;                     // one line for --help
    std::function<int(CliContext&)> run; // exit code
};
