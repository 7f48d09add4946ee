/*
 * Declares the two outbox enums, their stored names and the immutable event class. Each `NamesOr`
 * specialization lists the names in the enum's declaration order, and its first argument is the
 * value that an unknown name reads as. The class is rebuilt rather than mutated: `copyWith` and
 * `fromMap` both go through the constructor, which normalizes the payload.
 */
#pragma once

#include "core/EnumNames.h"
#include "core/Json.h"
#include "core/LocalDateTime.h"

#include <QString>

#include <optional>

enum class SyncEventType { analysisCreated, projectLinked };
enum class SyncEventStatus { pending, flushed, failed };

// An unknown stored type name reads as `analysisCreated`.
template <>
struct EnumNames<SyncEventType>
    : enumNames::NamesOr<SyncEventType::analysisCreated, "analysisCreated", "projectLinked"> {};

// An unknown stored status name reads as `pending`, so such an event is picked up again.
template <>
struct EnumNames<SyncEventStatus>
    : enumNames::NamesOr<SyncEventStatus::pending, "pending", "flushed", "failed"> {};

// One metadata event of the local outbox: identifiers, counts and statuses only.
class SyncOutboxEvent {
public:
    // A payload that is not a JSON object is replaced with an empty object.
    SyncOutboxEvent(QString id, SyncEventType type, SyncEventStatus status, LocalDateTime createdAt,
                    Json payload, std::optional<LocalDateTime> lastAttemptAt = std::nullopt,
                    int attemptCount = 0, std::optional<QString> error = std::nullopt);

    const QString& id() const { return m_id; }
    SyncEventType type() const { return m_type; }
    SyncEventStatus status() const { return m_status; }
    LocalDateTime createdAt() const { return m_createdAt; }
    const Json& payload() const { return m_payload; }
    const std::optional<LocalDateTime>& lastAttemptAt() const { return m_lastAttemptAt; }
    int attemptCount() const { return m_attemptCount; }
    const std::optional<QString>& error() const { return m_error; }

    SyncOutboxEvent copyWith(std::optional<SyncEventStatus> status = {},
                             std::optional<LocalDateTime> lastAttemptAt = {},
                             std::optional<int> attemptCount = {}) const;

    Json toMap() const;
    // `now` is used only when "createdAt" is missing or unreadable.
    static SyncOutboxEvent fromMap(const Json& map, LocalDateTime now = LocalDateTime::now());

    // The plain entries of metadata (null, text, number, boolean, list of texts), in order.
    static Json safeMetadata(const Json& metadata);

private:
    QString m_id;
    SyncEventType m_type;
    SyncEventStatus m_status;
    LocalDateTime m_createdAt;
    Json m_payload;
    std::optional<LocalDateTime> m_lastAttemptAt;
    int m_attemptCount = 0;
    std::optional<QString> m_error;
};
