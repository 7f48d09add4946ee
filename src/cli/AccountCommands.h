#pragma once

#include "cli/CliCommand.h"

#include <QString>

#include <memory>
#include <optional>

class BoxStore;
class SecretKey;

// `account show | register | sign-in | sign-out`: the local accounts as the main window keeps
// them. Passwords come from standard input only, so they never show in the process list.
CliCommand accountCommand();

// The account whose boxes a command uses, and the key that opens them (none for the shared
// boxes, the empty id).
struct CliAccount {
    QString userId;
    std::shared_ptr<const SecretKey> key;
};

// --user when given, else the one signed in (as the main window restores it), else nobody (the
// shared boxes; also `--user ""`). The signed-in account opens with its remembered session;
// any other needs its password on standard input, checked as a sign-in is (the same waits
// after failures). None after saying why.
std::optional<CliAccount> sessionAccount(const CliContext& c, BoxStore& store);
