#pragma once

#include "cli/CliCommand.h"

// `analyze`, `history` and `profile`: one analysis from the command line, the saved history,
// and the onboarding profile.
QList<CliCommand> analysisCommands();
