/*
 * Converts an Account to and from a JSON object whose four keys match the fields; the creation
 * time is stored as the ISO text of LocalDateTime.
 */
#include "models/Account.h"

Account::Account(QString id, QString fullName, QString email, LocalDateTime createdAt)
    : m_id(std::move(id))
    , m_fullName(std::move(fullName))
    , m_email(std::move(email))
    , m_createdAt(createdAt) {}

Json Account::toMap() const {
    Json map = Json::object();
    map["id"] = json::toStd(m_id);
    map["fullName"] = json::toStd(m_fullName);
    map["email"] = json::toStd(m_email);
    map["createdAt"] = json::toStd(m_createdAt.toIsoString());
    return map;
}

Account Account::fromMap(const Json& map, LocalDateTime now) {
    // A value that is not an object, such as an array or null, gives an account with empty texts
    // created at `now` rather than an error.
    if (!map.is_object())
        return Account({}, {}, {}, now);
    const std::optional<LocalDateTime> created =
        LocalDateTime::parse(json::stringOr(map, "createdAt"));
    return Account(json::stringOr(map, "id"), json::stringOr(map, "fullName"),
                   json::stringOr(map, "email"), created.value_or(now));
}
