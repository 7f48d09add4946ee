#include "cli/CliApp.h"
#include "cli/ProjectCommands.h"
#include "cli/SessionCommands.h"

QList<CliCommand> allCliCommands() {
    QList<CliCommand> all;
    all << configCommands() << projectCommands() << analyzeCommand() << historyCommand()
        << profileCommand() << healthCommand();
    return all;
}
