#pragma once

#include "core/LocalDateTime.h"
#include "models/Account.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class HiveAccountStore;

// Registers, signs in and out, and restores the last sign-in at construction. Every refusal is
// an AuthResult with its sentence; a failing store write reaches the caller as BoxStoreError.
// Passwords are hashed on a worker thread, so the window stays responsive meanwhile.
class AuthService {
public:
    // `legacySalt` checks passwords stored in the older SHA-256 form (the `accountSalt` setting).
    AuthService(HiveAccountStore& store, QString legacySalt,
                const Clock& clock = SystemClock::instance());

    const std::optional<Account>& account() const { return m_account; }

    QCoro::Task<AuthResult> registerAccount(QString fullName, QString email, QString password,
                                            QString confirm);
    QCoro::Task<AuthResult> signIn(QString email, QString password);
    QCoro::Task<> signOut();

    static bool looksLikeEmail(const QString& email);
    // "u_" + FNV-1a of the e-mail's UTF-8 bytes + "_" + `millis`, both in lower-case hex.
    static QString newId(const QString& email, qint64 millis);

private:
    void restoreSession();

    HiveAccountStore& m_store;
    QString m_legacySalt;
    const Clock& m_clock;
    std::optional<Account> m_account;
};
