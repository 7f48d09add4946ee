#include "cli/AnalysisCommands.h"
#include "cli/CliApp.h"
#include "cli/DiscoveryCommands.h"
#include "cli/ProjectCommands.h"

QList<CliCommand> allCliCommands() {
    QList<CliCommand> all;
    all << configCommands() << projectCommands() << analysisCommands() << discoveryCommands();
    for (CliCommand& command : all) {
        if (command.name == QLatin1String("projects"))
            command = withProjectsSync(std::move(command));
    }
    return all;
}
