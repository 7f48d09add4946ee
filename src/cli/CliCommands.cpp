#include "cli/AnalysisCommands.h"
#include "cli/CliApp.h"
#include "cli/ProjectCommands.h"

QList<CliCommand> allCliCommands() {
    QList<CliCommand> all;
    all << configCommands() << projectCommands() << analysisCommands();
    return all;
}
