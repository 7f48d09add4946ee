#pragma once

#include "cli/CliCommand.h"

#include <QStringList>

// `vellaro-cli`: global options (--help, --version, --data-dir DIR), then a command. Every
// command's arguments are checked against its own table before it runs: an unknown option, a
// missing or refused value and a wrong number of arguments are each told in one sentence on
// standard error, with exit code 2.
class CliApp {
public:
    explicit CliApp(QList<CliCommand> commands);
    int run(QStringList args, QTextStream& out, QTextStream& err);

    // "a, b or c".
    static QString alternatives(const QStringList& items);

private:
    void printHelp(QTextStream& out) const;
    int dispatch(const CliCommand& command, const QString& path, QStringList args,
                 CliContext& context) const;
    QList<CliCommand> m_commands;
};

// Every command the CLI knows.
QList<CliCommand> allCliCommands();
QList<CliCommand> configCommands();
