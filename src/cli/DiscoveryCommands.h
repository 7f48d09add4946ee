#pragma once

#include "cli/CliCommand.h"

#include <QList>

// `discover`: the projects Vellaro finds on this machine, without linking them.
QList<CliCommand> discoveryCommands();

// The `projects` command with `projects sync` added: links every project found, as the app's
// re-scan does. Other actions go to the command as given.
CliCommand withProjectsSync(CliCommand projects);
