/*
 * Keeps account records in one box keyed by lower-case address, next to two reserved keys: the
 * active address and a map of sign-in failures. Readers skip the reserved keys and non-object
 * values, and accountOf further requires an "account" map with a non-empty id plus a password
 * hash. findById decodes records one by one until it finds a match. Failure counts change through
 * the box's update, so each read and write happens as one step.
 */
#include "services/stores/HiveAccountStore.h"

#include <algorithm>

HiveAccountStore::HiveAccountStore(Box box)
    : m_box(std::move(box)) {}

QList<HiveAccountStore::Record> HiveAccountStore::readAccounts() const {
    QList<Record> records;
    for (const BoxEntry& entry : m_box.entries()) {
        // Non-string box keys are skipped.
        const QString* key = std::get_if<QString>(&entry.first);
        if (!key || *key == kActiveEmailKey || *key == kFailuresKey || !entry.second.is_object())
            continue;
        records.append({*key, entry.second});
    }
    return records;
}

std::optional<Json> HiveAccountStore::readAccount(const QString& key) const {
    // The reserved keys are never returned as accounts, even if an object is stored under them.
    if (key == kActiveEmailKey || key == kFailuresKey)
        return std::nullopt;
    std::optional<Json> value = m_box.get(key);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

// True for any value, object or not.
bool HiveAccountStore::holds(const QString& key) const {
    return m_box.contains(key);
}

// The box write is synchronous; the coroutine form only lets callers co_await it.
QCoro::Task<> HiveAccountStore::writeAccount(QString key, Json record) {
    m_box.put(key, record);
    co_return;
}

std::optional<QString> HiveAccountStore::readActiveEmail() const {
    const std::optional<Json> value = m_box.get(kActiveEmailKey);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQ(value->get<std::string>());
}

QCoro::Task<> HiveAccountStore::writeActiveEmail(std::optional<QString> email) {
    if (email)
        m_box.put(kActiveEmailKey, json::toStd(*email));
    else
        m_box.remove(kActiveEmailKey);
    co_return;
}

std::optional<Account> HiveAccountStore::accountOf(const Json& record) {
    const Json* map = json::object(record, "account");
    if (!map || !passwordHashOf(record))
        return std::nullopt;
    Account account = Account::fromMap(*map);
    if (account.id().isEmpty())
        return std::nullopt;
    return account;
}

std::optional<QString> HiveAccountStore::passwordHashOf(const Json& record) {
    return json::string(record, "passwordHash");
}

std::optional<Account> HiveAccountStore::activeAccount() const {
    const std::optional<QString> email = readActiveEmail();
    if (!email)
        return std::nullopt;
    // The stored active address is in NFC but keeps its case; lower-casing matches the record key.
    const std::optional<Json> record = readAccount(email->toLower());
    if (!record)
        return std::nullopt;
    return accountOf(*record);
}

// An empty id never matches. The scan returns the first record whose account carries the id.
std::optional<HiveAccountStore::Record> HiveAccountStore::findById(const QString& id) const {
    if (id.isEmpty())
        return std::nullopt;
    for (Record& record : readAccounts()) {
        const std::optional<Account> account = accountOf(record.second);
        if (account && account->id() == id)
            return std::move(record);
    }
    return std::nullopt;
}

HiveAccountStore::Failures HiveAccountStore::readFailures(const QString& key) const {
    const std::optional<Json> all = m_box.get(kFailuresKey);
    const Json* entry = all ? json::object(*all, key.toStdString().c_str()) : nullptr;
    if (!entry)
        return {};
    // The count is held to 0–1000, so a stored value out of that range cannot go negative or grow
    // without limit; a missing "last" reads as 0.
    return {int(std::clamp<qint64>(json::intOr(*entry, "count", 0), 0, 1000)),
            json::intOr(*entry, "last", 0)};
}

void HiveAccountStore::recordFailure(const QString& key, qint64 nowMillis) {
    // One transaction: two processes failing at once both count.
    m_box.update(kFailuresKey, [&](const std::optional<Json>& current) {
        Json all = current && current->is_object() ? *current : Json::object();
        const std::string k = json::toStd(key);
        const Json* entry = json::object(all, k.c_str());
        const qint64 count = entry ? json::intOr(*entry, "count", 0) : 0;
        // Erasing first puts the re-inserted key last in the ordered map. When the map is full,
        // the next loop drops the oldest keys until there is room for one more.
        all.erase(k);
        while (all.size() >= size_t(kMaxFailureRecords))
            all.erase(all.begin()); // ordered: the oldest written first
        // Capped at 1000, the same bound readFailures clamps to.
        all[k] = Json{{"count", std::min<qint64>(count + 1, 1000)}, {"last", nowMillis}};
        return all;
    });
}

void HiveAccountStore::clearFailures(const QString& key) {
    // Skips the transaction when nothing is recorded for the key.
    if (readFailures(key).count == 0)
        return;
    m_box.update(kFailuresKey, [&](const std::optional<Json>& current) {
        Json all = current && current->is_object() ? *current : Json::object();
        all.erase(json::toStd(key));
        return all;
    });
}
