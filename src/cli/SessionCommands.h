#pragma once

#include "cli/CliCommand.h"

// The commands that work over a window's services: one analysis from the command line, the
// saved history, the onboarding profile and the readiness report.
CliCommand analyzeCommand();
CliCommand historyCommand();
CliCommand profileCommand();
CliCommand healthCommand();
