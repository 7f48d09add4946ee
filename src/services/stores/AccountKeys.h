#pragma once

#include "core/Json.h"
#include "security/SecretKey.h"

#include <QString>

#include <memory>

// The key that seals an account's boxes, as its account record keeps it (under "dataKey"):
// 32 random bytes, stored only wrapped, once by a key derived from the password with Argon2id
// (its own salt and limits, apart from the password's hash) and, while a session is
// remembered, once more by the session's secret, which the keyring (or a private file) holds.
// Each wrap is bound to the account's id.
namespace accountKeys {

using DataKey = std::shared_ptr<const SecretKey>;

inline constexpr const char* kField = "dataKey";

struct Created {
    DataKey key;
    Json block;
};
// A new data key wrapped by the password: one Argon2id pass (run it off the window's thread).
Created create(const QString& accountId, const QString& password);

// Limits outside what this program writes, or a block that is not of its form.
bool isDamaged(const Json& block);

// The data key from the password (one Argon2id pass); none when it does not open.
DataKey openWithPassword(const Json& block, const QString& accountId, const QString& password);

// The block with the data key wrapped by a session's secret too, or without that wrap.
Json withSession(Json block, const QString& accountId, const SecretKey& dataKey,
                 const SecretKey& sessionSecret);
Json withoutSession(Json block);
// The data key from the remembered session's secret; none without a session or another secret.
DataKey openWithSession(const Json& block, const QString& accountId,
                        const SecretKey& sessionSecret);

// The name the session's secret is kept under in the keyring or the private file.
QString sessionSecretName(const QString& accountId);

} // namespace accountKeys
