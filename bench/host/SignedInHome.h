#pragma once

// Signs an account in and finishes its onboarding and linking in the private home that
// usePrivateHome set up, as a returning user's start finds it. Needs the command line.
#include "platform/SqliteBoxStore.h"
#include "services/stores/HiveAccountStore.h"

#include <cstdlib>
#include <string>

inline bool signInWithOnboardingDone(const std::string& cli, const std::string& dataDir) {
    const auto run = [](const std::string& command) { return std::system(command.c_str()); };
    if (run("printf 'bench password\\n' | " + cli +
            " account register --name Bench --email bench@example.com >/dev/null") != 0 ||
        run(cli +
            " profile set --experience developer --tools Cursor --focus saas --tone technical "
            ">/dev/null") != 0)
        return false;
    auto store = SqliteBoxStore::open(QString::fromStdString(dataDir));
    if (!store)
        return false;
    const auto account =
        HiveAccountStore((*store)->box(QStringLiteral("accounts"))).activeAccount();
    if (!account)
        return false;
    (*store)
        ->box(QStringLiteral("app_settings_") + account->id())
        .put(QStringLiteral("linkingComplete"), true);
    return true;
}
