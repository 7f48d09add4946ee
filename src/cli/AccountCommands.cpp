/*
 * Builds the CLI's account command and the lookup other commands use to open an account's data.
 * Every subcommand goes through runOver, which needs the data directory's box store and reads a
 * password from the first line of standard input when the command takes one. It then rebuilds the
 * accounts box, the session store and the auth service, runs the request synchronously to its end,
 * and prints the signed-in account. sessionAccount picks the account named by --user, or else the
 * signed-in one, and returns its data key: from the stored session when that works, otherwise
 * after reading and checking the account's password.
 */
#include "cli/AccountCommands.h"

#include "app/BoxNames.h"
#include "core/Async.h"
#include "core/TerminalText.h"
#include "platform/BoxStore.h"
#include "platform/ConfigStore.h"
#include "platform/Environment.h"
#include "platform/FallbackSecretStore.h"
#include "platform/KeychainSecretStore.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"

#include <functional>

namespace {

// Far above any password a person types, far below what would strain the hash.
constexpr qint64 kMaxPasswordBytes = 4096;

const QString kNameOption = QStringLiteral("--name");
const QString kEmailOption = QStringLiteral("--email");

const QString kAskForPassword = QStringLiteral("give the password on standard input, on one line.");

// The first line of standard input, without its line break; none after saying why (`missing`
// when there is none).
std::optional<QString> readPassword(const CliContext& c,
                                    const QString& prompt = QStringLiteral("Password: "),
                                    const QString& missing = kAskForPassword) {
    // The read is bounded by kMaxPasswordBytes; a read that fails gets its own message, distinct
    // from an empty line.
    auto read = c.readSecret(prompt, kMaxPasswordBytes, true);
    if (!read) {
        c.fail(QStringLiteral("cannot read the password from standard input."));
        return std::nullopt;
    }
    QByteArray bytes = std::move(*read);
    // One trailing LF and then one CR are cut, so abc followed by CR LF becomes abc; spaces that
    // are part of the password stay.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // The check comes after the line break is cut, so a password of exactly 4096 bytes followed by
    // a newline still passes.
    if (bytes.size() > kMaxPasswordBytes) {
        c.fail(QStringLiteral("the password on standard input is longer than %1 bytes.")
                   .arg(kMaxPasswordBytes));
        return std::nullopt;
    }
    // An empty line gets the caller's missing message, which says where the password is expected.
    if (bytes.isEmpty()) {
        c.fail(missing);
        return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}

// The accounts box of the data directory and the service over it, restored as at start-up,
// with the sessions remembered where the windows remember them.
struct Accounts {
    // Members are built in declaration order: sessions is made from keyring, and auth from store
    // and sessions, so reordering these fields would hand them objects not yet constructed.
    std::unique_ptr<SecretStore> keyring;
    std::unique_ptr<SecretStore> sessions;
    HiveAccountStore store;
    AuthService auth;

    Accounts(BoxStore& boxes, const QString& dataDir)
        : keyring(std::make_unique<KeychainSecretStore>())
        , sessions(sessionSecretStore(keyring.get(), dataDir))
        , store(boxes.box(boxNames::accounts))
        , auth(store, legacySalt(), sessions.get()) {}

    // The salt is read from the process environment's configuration each time an Accounts is
    // built.
    static QString legacySalt() {
        ProcessEnvironment env;
        return ConfigStore(env).load().accountSalt;
    }
};

void printAccount(const CliContext& c, const std::optional<Account>& account) {
    if (c.flag(QStringLiteral("--json"))) {
        // With --json, no account prints JSON null, as the show command's help text says.
        c.printJson(account ? account->toMap() : Json());
        return;
    }
    if (!account) {
        c.out << "Nobody is signed in; vellaro-cli account sign-in or register signs in.\n";
        return;
    }
    // The name, e-mail and id pass through terminalText::safe before they reach the terminal; the
    // creation time is printed as ISO text.
    c.out << "Signed in as " << terminalText::safe(account->fullName()) << " <"
          << terminalText::safe(account->email()) << ">\n"
          << "id       " << terminalText::safe(account->id()) << "\n"
          << "created  " << account->createdAt().toIsoString() << "\n";
}

// Runs a command over the accounts box of the data directory: with the password read from
// standard input first when the command takes one.
using AccountRequest = std::function<AuthResult(AuthService&, const QString& password)>;

int runOver(CliContext& c, bool takesPassword, const AccountRequest& request) {
    BoxStore* boxes = c.boxes();
    // Without a box store the command ends with status 1 before any password is read.
    if (!boxes)
        return 1;
    std::optional<QString> password;
    // The password is read before Accounts is built, so a missing or oversized password exits with
    // 1 without creating the key stores or the auth service.
    if (takesPassword && !(password = readPassword(c)))
        return 1;
    Accounts accounts(*boxes, c.dataDir);
    // Commands that take no password receive an empty one; the show and sign-out requests ignore
    // it.
    const AuthResult result = request(accounts.auth, password.value_or(QString()));
    // A failure without a message still fails, with empty text handed to c.fail, whose return
    // value becomes the exit status.
    if (!result.success())
        return c.fail(result.message().value_or(QString()));
    // On success the account signed in after the request is printed, so register and sign-in show
    // the session they just made.
    printAccount(c, accounts.auth.account());
    return 0;
}

int runShow(CliContext& c) {
    return runOver(c, false, [](AuthService&, const QString&) { return AuthResult::ok(); });
}

int runRegister(CliContext& c) {
    return runOver(c, true, [&c](AuthService& auth, const QString& password) {
        // A missing --name or --email becomes empty text, left for registerAccount to reject; the
        // single password is passed both as the password and as its confirmation.
        return async::runToEnd(auth.registerAccount(c.value(kNameOption).value_or(QString()),
                                                    c.value(kEmailOption).value_or(QString()),
                                                    password, password));
    });
}

int runSignIn(CliContext& c) {
    return runOver(c, true, [&c](AuthService& auth, const QString& password) {
        return async::runToEnd(auth.signIn(c.value(kEmailOption).value_or(QString()), password));
    });
}

int runSignOut(CliContext& c) {
    return runOver(c, false, [](AuthService& auth, const QString&) {
        // The outcome of the sign-out itself is not checked; the request always reports success,
        // and whoever is still signed in is then printed.
        async::runToEnd(auth.signOut());
        return AuthResult::ok();
    });
}

CliOption emailOption() {
    return {
        kEmailOption, QStringLiteral("EMAIL"), QStringLiteral("the account's e-mail address"), {}};
}

} // namespace

std::optional<CliAccount> sessionAccount(const CliContext& c, BoxStore& store) {
    Accounts accounts(store, c.dataDir);
    const std::optional<QString> user = c.value(QStringLiteral("--user"));
    const std::optional<Account>& live = accounts.auth.account();
    // --user takes precedence over the live session; with neither, the id is empty and an empty
    // CliAccount is returned without any error.
    const QString id = user ? *user : live ? live->id() : QString();
    if (id.isEmpty())
        return CliAccount{};
    // For the signed-in account the stored session key is tried first, without asking for a
    // password. If it yields nothing and --user was not given, the command fails; if --user named
    // this same account, the password path below is tried instead.
    if (live && live->id() == id) {
        if (AuthService::DataKey key = async::runToEnd(accounts.auth.sessionKey(id)))
            return CliAccount{id, std::move(key)};
        if (!user) {
            c.fail(QStringLiteral("the signed-in account's data opens only with its password "
                                  "here; sign in again with vellaro-cli account sign-in."));
            return std::nullopt;
        }
    }
    // An unknown id fails before any password is asked for.
    if (!accounts.store.findById(id)) {
        c.fail(QStringLiteral("there is no account with the id %1.").arg(id));
        return std::nullopt;
    }
    const std::optional<QString> password =
        readPassword(c, QStringLiteral("Password of account %1: ").arg(id),
                     QStringLiteral("--user %1 is not the account signed in here: give its "
                                    "password on standard input.")
                         .arg(id));
    if (!password)
        return std::nullopt;
    // The key is taken only from a successful unlock; a wrong password ends with the service's
    // message and no account.
    AuthService::Unlocked unlocked =
        async::runToEnd(accounts.auth.unlockWithPassword(id, *password));
    if (!unlocked.result.success()) {
        c.fail(unlocked.result.message().value_or(QString()));
        return std::nullopt;
    }
    return CliAccount{id, std::move(unlocked.key)};
}

CliCommand accountCommand() {
    const QString stdinNote =
        QStringLiteral("The password is read from the first line of standard input; at a "
                       "terminal it asks for it and does not show what is typed.\n");
    CliCommand show{QStringLiteral("show"), {}, QStringLiteral("who is signed in"), {jsonOption()}};
    show.details = QStringLiteral("With --json and nobody signed in it prints null.\n");
    show.run = runShow;

    CliCommand registerCommand{
        QStringLiteral("register"),
        {},
        QStringLiteral("create a local account and sign in to it"),
        {{kNameOption, QStringLiteral("NAME"), QStringLiteral("full name"), {}},
         emailOption(),
         jsonOption()}};
    registerCommand.details = stdinNote;
    registerCommand.run = runRegister;

    CliCommand signIn{QStringLiteral("sign-in"),
                      {},
                      QStringLiteral("sign in to a local account"),
                      {emailOption(), jsonOption()}};
    signIn.details = stdinNote;
    signIn.run = runSignIn;

    // Unlike the other three subcommands, sign-out takes no --json option and no password.
    CliCommand signOut{
        QStringLiteral("sign-out"), {}, QStringLiteral("sign out; the shared boxes are used")};
    signOut.run = runSignOut;

    CliCommand account{QStringLiteral("account"),
                       {},
                       QStringLiteral("show, register, sign in to or sign out of a local account")};
    account.details = QStringLiteral(
        "Commands that read or write a window's data use the signed-in account's boxes unless "
        "--user names another, whose password they then read from standard input. Each "
        "account's boxes are sealed with a key of its own.\n");
    // The parent command itself only carries help text; the four subcommands are copied into it by
    // value.
    account.subcommands = {show, registerCommand, signIn, signOut};
    return account;
}
