#pragma once

#include "cli/CliCommand.h"

#include <QList>

// snapshot, redact, audit, stack, intelligence and projects: what the project engine sees of a
// folder, and the linked-project records of the data directory in use.
QList<CliCommand> projectCommands();
