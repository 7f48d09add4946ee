/*
 * Keeps an account's data key wrapped inside a JSON block. create draws a random salt and data
 * key, derives a wrapping key from the password with interactive limits, and stores the salt,
 * limits and password-wrapped key; openWithPassword re-derives that key and unwraps. withSession
 * adds a second wrapping under a session secret so openWithSession can recover the key without the
 * password, and withoutSession removes it. Each wrapping is passed binding data made of the
 * account id and the field name.
 */
#include "services/stores/AccountKeys.h"

#include "security/PasswordHash.h"
#include "security/Sealing.h"

#include <sodium.h>

namespace accountKeys {

namespace {

const char* const kSalt = "salt";
const char* const kOps = "opslimit";
const char* const kMem = "memlimit";
const char* const kByPassword = "byPassword";
const char* const kBySession = "bySession";

QByteArray boundTo(const QString& accountId, const char* wrap) {
    // For account "a1" and the byPassword wrapping this yields the fixed prefix line, then "a1", a
    // newline and "byPassword".
    return QByteArrayLiteral("vellaro-data-key\n") + accountId.toUtf8() + '\n' + wrap;
}

std::string base64(const QByteArray& bytes) {
    return bytes.toBase64().toStdString();
}

// A missing or non-string field, or text that is not valid base64, gives nullopt.
std::optional<QByteArray> bytesOf(const Json& block, const char* field) {
    const std::optional<QString> text = json::string(block, field);
    if (!text)
        return std::nullopt;
    auto decoded =
        QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

passwordHash::KeyLimits limitsOf(const Json& block) {
    // Absent or negative values become 0; isDamaged's sane() check then judges the pair.
    return {quint64(std::max<qint64>(0, json::intOr(block, kOps, 0))),
            quint64(std::max<qint64>(0, json::intOr(block, kMem, 0)))};
}

} // namespace

Created create(const QString& accountId, const QString& password) {
    ensureSodium();
    // The salt is kKeySaltBytes long and filled by randombytes_buf once ensureSodium has run.
    QByteArray salt(passwordHash::kKeySaltBytes, Qt::Uninitialized);
    randombytes_buf(salt.data(), size_t(salt.size()));
    const passwordHash::KeyLimits limits = passwordHash::KeyLimits::interactive();
    const std::optional<SecretKey> wrapping = passwordHash::deriveKey(password, salt, limits);
    auto key = std::make_shared<const SecretKey>(SecretKey::random());
    Json block = Json::object();
    block[kSalt] = base64(salt);
    block[kOps] = limits.opslimit;
    block[kMem] = limits.memlimit;
    block[kByPassword] = base64(sealing::wrap(*wrapping, *key, boundTo(accountId, kByPassword)));
    return {std::move(key), std::move(block)};
}

bool isDamaged(const Json& block) {
    const std::optional<QByteArray> salt = bytesOf(block, kSalt);
    // Damaged means: not an object, a missing or wrong-sized salt, limits failing sane(), or no
    // byPassword field. The session wrapping is not checked.
    return !block.is_object() || !salt || salt->size() != passwordHash::kKeySaltBytes ||
           !limitsOf(block).sane() || !bytesOf(block, kByPassword);
}

DataKey openWithPassword(const Json& block, const QString& accountId, const QString& password) {
    // Every failure returns nullptr: a damaged block, a failed derivation, or an unwrap that
    // fails, as with a wrong password.
    if (isDamaged(block))
        return nullptr;
    const std::optional<SecretKey> wrapping =
        passwordHash::deriveKey(password, *bytesOf(block, kSalt), limitsOf(block));
    if (!wrapping)
        return nullptr;
    std::optional<SecretKey> key =
        sealing::unwrap(*wrapping, *bytesOf(block, kByPassword), boundTo(accountId, kByPassword));
    return key ? std::make_shared<const SecretKey>(std::move(*key)) : nullptr;
}

Json withSession(Json block, const QString& accountId, const SecretKey& dataKey,
                 const SecretKey& sessionSecret) {
    // Replaces any earlier bySession value; the block is taken by value and the changed copy is
    // returned.
    block[kBySession] =
        base64(sealing::wrap(sessionSecret, dataKey, boundTo(accountId, kBySession)));
    return block;
}

Json withoutSession(Json block) {
    // A block that is not an object is returned unchanged.
    if (block.is_object())
        block.erase(kBySession);
    return block;
}

DataKey openWithSession(const Json& block, const QString& accountId,
                        const SecretKey& sessionSecret) {
    // No isDamaged check here; only the bySession field is needed.
    const std::optional<QByteArray> wrapped = bytesOf(block, kBySession);
    if (!wrapped)
        return nullptr;
    std::optional<SecretKey> key =
        sealing::unwrap(sessionSecret, *wrapped, boundTo(accountId, kBySession));
    return key ? std::make_shared<const SecretKey>(std::move(*key)) : nullptr;
}

QString sessionSecretName(const QString& accountId) {
    // A name per account: account "a1" gives "session-a1".
    return QStringLiteral("session-") + accountId;
}

} // namespace accountKeys
