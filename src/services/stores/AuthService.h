#pragma once

#include "core/LocalDateTime.h"
#include "models/Account.h"
#include "services/stores/AccountKeys.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class HiveAccountStore;
class SecretStore;

// Registers, signs in and out, and restores the last sign-in at construction. Every refusal is
// an AuthResult with its sentence; a failing store write reaches the caller as BoxStoreError.
// Passwords are hashed on a worker thread, so the window stays responsive meanwhile.
//
// A signed-in account also holds its data key, which seals its boxes: from the password at
// sign-in or registration, and after a restart from the remembered session, whose secret
// `sessions` keeps (the keyring, else a private file). An unknown address costs a dummy
// verification and gets the same sentence as a wrong password; failures in a row make the next
// attempt wait (kept in the store); a stored hash with limits no version writes is refused at
// once as a damaged record.
class AuthService {
public:
    using DataKey = accountKeys::DataKey;

    // `legacySalt` checks passwords stored in the older SHA-256 form (the `accountSalt` setting).
    // Without `sessions` a restart asks for the password again.
    AuthService(HiveAccountStore& store, QString legacySalt, SecretStore* sessions = nullptr,
                const Clock& clock = SystemClock::instance());

    const std::optional<Account>& account() const { return m_account; }
    // The signed-in account's data key; none until a sign-in or `unlockSession`.
    const DataKey& dataKey() const { return m_dataKey; }

    QCoro::Task<AuthResult> registerAccount(QString fullName, QString email, QString password,
                                            QString confirm);
    QCoro::Task<AuthResult> signIn(QString email, QString password);
    // Forgets the session: its secret and its wrap of the data key go, so nothing opens the
    // account's boxes afterwards without the password.
    QCoro::Task<> signOut();

    // The restored account's data key from its remembered session. Without one (no secret, an
    // account from before data keys) the account is signed out here, not on disk, and must sign
    // in with its password. False then.
    QCoro::Task<bool> unlockSession();
    // The data key of account `accountId` from its remembered session; none without one.
    QCoro::Task<DataKey> sessionKey(QString accountId);
    // The data key of account `accountId` from its password, with a sign-in's checks and waits;
    // nobody is signed in or out.
    struct Unlocked {
        AuthResult result;
        DataKey key;
    };
    QCoro::Task<Unlocked> unlockWithPassword(QString accountId, QString password);

    static bool looksLikeEmail(const QString& email);
    // The sentence that refuses an address (trimmed and in NFC), or none.
    static std::optional<QString> emailProblem(const QString& email);
    // "u_" + FNV-1a of the e-mail's UTF-8 bytes + "_" + `millis`, both in lower-case hex.
    static QString newId(const QString& email, qint64 millis);
    // The wait before the next attempt after `failures` failed sign-ins in a row.
    static std::chrono::seconds delayAfter(int failures);

    static constexpr int kMaxEmailLength = 254;

private:
    struct Checked;
    void restoreSession();
    // The wait still to go for `key`, when there is one.
    std::optional<qint64> secondsToWait(const QString& key) const;
    // Verifies the password of the record under `key` and opens (or, for an older record,
    // makes) its data key; writes the record when it changed.
    QCoro::Task<Checked> check(QString key, std::optional<Json> record, QString password);
    // A new session secret for the account, kept in `sessions`, and the block with its wrap.
    QCoro::Task<Json> rememberSession(QString accountId, Json block, DataKey key);
    QCoro::Task<> forgetSession(QString accountId);

    HiveAccountStore& m_store;
    QString m_legacySalt;
    SecretStore* m_sessions;
    const Clock& m_clock;
    std::optional<Account> m_account;
    DataKey m_dataKey;
};
