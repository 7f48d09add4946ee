/*
 * Holds one outbox event and turns it into a JSON map for storage and back again. The constructor
 * replaces a payload that is not an object with an empty object, so `toMap` always writes an
 * object under "payload". `copyWith` changes only the delivery fields: status, last attempt and
 * attempt count. `safeMetadata` filters caller metadata down to plain values before it goes into a
 * payload.
 */
#include "models/SyncOutboxEvent.h"

#include <array>
#include <utility>

namespace {

// None when the key is missing or is not text, and also when `LocalDateTime::parse` rejects the
// text.
std::optional<LocalDateTime> dateAt(const Json& map, const char* key) {
    const auto text = json::string(map, key);
    return text ? LocalDateTime::parse(*text) : std::nullopt;
}

// An empty array counts as plain. Nested objects do not, and neither do mixed arrays: ["a", 1] is
// rejected because 1 is not text.
bool isPlain(const Json& value) {
    if (value.is_null() || value.is_string() || value.is_number() || value.is_boolean())
        return true;
    if (!value.is_array())
        return false;
    for (const auto& item : value) {
        if (!item.is_string())
            return false;
    }
    return true;
}

} // namespace

SyncOutboxEvent::SyncOutboxEvent(QString id, SyncEventType type, SyncEventStatus status,
                                 LocalDateTime createdAt, Json payload,
                                 std::optional<LocalDateTime> lastAttemptAt, int attemptCount,
                                 std::optional<QString> error)
    : m_id(std::move(id))
    , m_type(type)
    , m_status(status)
    , m_createdAt(createdAt)
    , m_payload(payload.is_object() ? std::move(payload) : Json::object())
    , m_lastAttemptAt(lastAttemptAt)
    , m_attemptCount(attemptCount)
    , m_error(std::move(error)) {}

// An empty optional keeps the current value, so `lastAttemptAt` can be set here but never cleared.
// Id, type, creation time, payload and error always carry over unchanged.
SyncOutboxEvent SyncOutboxEvent::copyWith(std::optional<SyncEventStatus> status,
                                          std::optional<LocalDateTime> lastAttemptAt,
                                          std::optional<int> attemptCount) const {
    return SyncOutboxEvent(m_id, m_type, status.value_or(m_status), m_createdAt, m_payload,
                           lastAttemptAt ? lastAttemptAt : m_lastAttemptAt,
                           attemptCount.value_or(m_attemptCount), m_error);
}

// An absent last attempt or error is written as null, not left out, so every map has all eight
// keys. Enums are written by their stored names, for example "pending".
Json SyncOutboxEvent::toMap() const {
    Json map = Json::object();
    map["id"] = json::toStd(m_id);
    map["type"] = json::toStd(enumNames::name(m_type));
    map["status"] = json::toStd(enumNames::name(m_status));
    map["createdAt"] = json::toStd(m_createdAt.toIsoString());
    map["payload"] = m_payload;
    map["lastAttemptAt"] =
        m_lastAttemptAt ? Json(json::toStd(m_lastAttemptAt->toIsoString())) : Json(nullptr);
    map["attemptCount"] = m_attemptCount;
    map["error"] = m_error ? Json(json::toStd(*m_error)) : Json(nullptr);
    return map;
}

// A missing or unreadable creation time becomes `now`. Unknown type or status names become
// `analysisCreated` and `pending`. A non-object payload becomes empty, and a missing attempt count
// becomes 0.
SyncOutboxEvent SyncOutboxEvent::fromMap(const Json& map, LocalDateTime now) {
    const Json* payload = json::object(map, "payload");
    return SyncOutboxEvent(json::stringOr(map, "id"),
                           enumNames::fromName<SyncEventType>(json::stringOr(map, "type")),
                           enumNames::fromName<SyncEventStatus>(json::stringOr(map, "status")),
                           dateAt(map, "createdAt").value_or(now),
                           payload ? *payload : Json::object(), dateAt(map, "lastAttemptAt"),
                           int(json::intOr(map, "attemptCount", 0)), json::string(map, "error"));
}

// A non-object input yields an empty object. Otherwise values that are not plain are dropped:
// {"n":3,"o":{"x":1}} becomes {"n":3}.
Json SyncOutboxEvent::safeMetadata(const Json& metadata) {
    Json safe = Json::object();
    if (!metadata.is_object())
        return safe;
    for (const auto& [key, value] : metadata.items()) {
        if (isPlain(value))
            safe[key] = value;
    }
    return safe;
}
