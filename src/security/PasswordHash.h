#pragma once

#include "security/SecretKey.h"

#include <QByteArray>
#include <QString>

#include <optional>

// How account passwords are kept: Argon2id strings from libsodium (algorithm, limits and a
// random salt in one text). Records written by earlier versions hold 64 hexadecimal digits of
// SHA-256 over a configured salt and the password; they still verify, and `isLegacy` tells the
// caller to replace them. Hashing takes a noticeable fraction of a second on purpose: run it
// off the window's thread.
namespace passwordHash {

// A new Argon2id string (interactive limits). Throws std::runtime_error when the memory for
// the hash cannot be had.
QString create(const QString& password);

// Whether `password` matches `stored`, in either form; false for anything else. A damaged
// hash is never computed.
bool verify(const QString& stored, const QString& password, const QString& legacySalt);

// Verifies `password` against a fixed hash with the same limits as `create`, and throws the
// answer away: an address without an account costs what a wrong password costs.
void verifyDummy(const QString& password);

// A stored hash that is neither form, or an Argon2id string whose limits are outside what this
// program would ever write (more than 1 GiB of memory, more than 16 passes, more than one
// lane): checking it could take minutes and gigabytes, so the record counts as damaged.
bool isDamaged(const QString& stored);

// Limits for deriving a key from a password (Argon2id, raw output), the same bounds as above.
struct KeyLimits {
    quint64 opslimit = 0;
    quint64 memlimit = 0; // bytes
    static KeyLimits interactive();
    bool sane() const;
};
inline constexpr qsizetype kKeySaltBytes = 16;
// A 32-byte key from the password and a salt of kKeySaltBytes; none when the limits are not
// sane or the salt has another length. Throws std::runtime_error without the memory.
std::optional<SecretKey> deriveKey(const QString& password, const QByteArray& salt,
                                   KeyLimits limits);

// How many Argon2id computations this process has run (hashing, verifying, deriving, the dummy
// verification): lets a test see that a refusal did the same work as another.
quint64 argon2Runs();

// A stored hash in the older SHA-256 form.
bool isLegacy(const QString& stored);

// The older form, for records written before Argon2id.
QString legacy(const QString& legacySalt, const QString& password);

} // namespace passwordHash
