#pragma once

#include "cli/CliCommand.h"

#include <QStringList>

// `vellaro-cli`: global options (--help, --version, --data-dir DIR), then a subcommand.
class CliApp {
public:
    explicit CliApp(QList<CliCommand> commands);
    int run(QStringList args, QTextStream& out, QTextStream& err);

private:
    void printHelp(QTextStream& out) const;
    QList<CliCommand> m_commands;
};

// Every subcommand the CLI knows.
QList<CliCommand> allCliCommands();
QList<CliCommand> configCommands();
