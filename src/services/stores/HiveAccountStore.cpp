#include "services/stores/HiveAccountStore.h"

HiveAccountStore::HiveAccountStore(Box box)
    : m_box(std::move(box)) {}

QList<HiveAccountStore::Record> HiveAccountStore::readAccounts() const {
    QList<Record> records;
    for (const BoxEntry& entry : m_box.entries()) {
        const QString* key = std::get_if<QString>(&entry.first);
        if (!key || *key == kActiveEmailKey || !entry.second.is_object())
            continue;
        records.append({*key, entry.second});
    }
    return records;
}

std::optional<Json> HiveAccountStore::readAccount(const QString& key) const {
    if (key == kActiveEmailKey)
        return std::nullopt;
    std::optional<Json> value = m_box.get(key);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

bool HiveAccountStore::holds(const QString& key) const {
    return m_box.contains(key);
}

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
    const std::optional<Json> record = readAccount(email->toLower());
    if (!record)
        return std::nullopt;
    return accountOf(*record);
}
