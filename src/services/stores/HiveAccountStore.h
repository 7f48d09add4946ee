#pragma once

#include "core/Json.h"
#include "models/Account.h"
#include "platform/BoxStore.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The local accounts and who is signed in, in the "accounts" box that every user shares: one
// record per lower-cased e-mail address ({"account": map, "passwordHash": text, "dataKey": the
// wrapped key of the account's boxes}), the key "_activeEmail" with the signed-in address as it
// was entered, and "_signInFailures": the failed sign-ins in a row per address, so that a new
// process (vellaro-cli) waits as long as the window would. Neither key can be an address.
class HiveAccountStore {
public:
    static inline const QString kActiveEmailKey = QStringLiteral("_activeEmail");
    static inline const QString kFailuresKey = QStringLiteral("_signInFailures");
    // The addresses whose failures are kept; the oldest go first.
    static constexpr int kMaxFailureRecords = 200;

    using Record = std::pair<QString, Json>; // lower-cased e-mail, record

    explicit HiveAccountStore(Box box);

    // Every record whose value is a map, in the box's key order.
    QList<Record> readAccounts() const;
    // The record under `key` when it is a map.
    std::optional<Json> readAccount(const QString& key) const;
    // The record of the account with this id.
    std::optional<Record> findById(const QString& id) const;
    // Whether anything at all, readable or not, is stored under `key`.
    bool holds(const QString& key) const;
    QCoro::Task<> writeAccount(QString key, Json record);

    std::optional<QString> readActiveEmail() const;
    // Stores the address, or forgets it when given none.
    QCoro::Task<> writeActiveEmail(std::optional<QString> email);

    // The account a record describes, when the record can be used: its "account" is a map with
    // an id (the id names the account's boxes, so a record without one must not stand in for
    // the shared boxes) and its "passwordHash" is text.
    static std::optional<Account> accountOf(const Json& record);
    static std::optional<QString> passwordHashOf(const Json& record);

    // The account of the saved sign-in, when its record is there and usable.
    std::optional<Account> activeAccount() const;

    // Failed sign-ins in a row for an address and when the last was, in ms since the epoch.
    struct Failures {
        int count = 0;
        qint64 lastMillis = 0;
    };
    Failures readFailures(const QString& key) const;
    void recordFailure(const QString& key, qint64 nowMillis);
    void clearFailures(const QString& key);

private:
    Box m_box;
};
