#include "cli/CliApp.h"

QList<CliCommand> allCliCommands() {
    QList<CliCommand> all;
    all << configCommands();
    return all;
}
