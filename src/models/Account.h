#pragma once

#include "core/Json.h"
#include "core/LocalDateTime.h"

#include <QString>

#include <optional>

// A local account: it separates the data of the people who share this machine. Nothing about
// it leaves the machine.
class Account {
public:
    Account(QString id, QString fullName, QString email, LocalDateTime createdAt);

    // "u_" + hash of the e-mail + "_" + creation time in milliseconds, both in hexadecimal;
    // names the account's own boxes.
    const QString& id() const { return m_id; }
    const QString& fullName() const { return m_fullName; }
    const QString& email() const { return m_email; }
    LocalDateTime createdAt() const { return m_createdAt; }

    Json toMap() const;
    // A missing or mistyped text reads as ""; a missing or unreadable time as `now`.
    static Account fromMap(const Json& map, LocalDateTime now = LocalDateTime::now());

    bool operator==(const Account&) const = default;

private:
    QString m_id;
    QString m_fullName;
    QString m_email;
    LocalDateTime m_createdAt;
};

// The outcome of registering or signing in: a success, or the sentence that says why not.
class AuthResult {
public:
    static AuthResult ok() { return AuthResult(true, std::nullopt); }
    static AuthResult failure(QString message) { return AuthResult(false, std::move(message)); }

    bool success() const { return m_success; }
    const std::optional<QString>& message() const { return m_message; }

    bool operator==(const AuthResult&) const = default;

private:
    AuthResult(bool success, std::optional<QString> message)
        : m_success(success)
        , m_message(std::move(message)) {}
    bool m_success;
    std::optional<QString> m_message;
};
