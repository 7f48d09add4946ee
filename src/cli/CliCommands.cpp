#include "cli/CliApp.h"
#include "cli/ProjectCommands.h"

QList<CliCommand> allCliCommands() {
    QList<CliCommand> all;
    all << configCommands() << projectCommands();
    return all;
}
