/*
 * Gathers every command the CLI knows into one list, in the order given here, and gives the
 * projects command its sync subcommand.
 */
#include "cli/AccountCommands.h"
#include "cli/CliApp.h"
#include "cli/DiscoveryCommands.h"
#include "cli/ProjectCommands.h"
#include "cli/SessionCommands.h"

QList<CliCommand> allCliCommands() {
    QList<CliCommand> all;
    all << configCommands() << projectCommands() << analyzeCommand() << historyCommand()
        << profileCommand() << accountCommand() << healthCommand() << discoveryCommands();
    // Only a command named projects gains sync; any other command passes through unchanged.
    for (CliCommand& command : all) {
        if (command.name == QLatin1String("projects"))
            command = withProjectsSync(std::move(command));
    }
    return all;
}
