#pragma once

#include "cli/CliCommand.h"

#include <QString>

class BoxStore;

// `account show | register | sign-in | sign-out`: the local accounts as the main window keeps
// them. Passwords come from standard input only, so they never show in the process list.
CliCommand accountCommand();

// The account whose boxes a command uses: --user when given, else the one signed in (as the
// main window restores it), else none (the shared boxes, the empty text).
QString sessionUserId(const CliContext& c, BoxStore& store);
