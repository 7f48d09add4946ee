#pragma once

#include <QString>

// How account passwords are kept: Argon2id strings from libsodium (algorithm, limits and a
// random salt in one text). Records written by earlier versions hold 64 hexadecimal digits of
// SHA-256 over a configured salt and the password; they still verify, and `isLegacy` tells the
// caller to replace them. Hashing takes a noticeable fraction of a second on purpose: run it
// off the window's thread.
namespace passwordHash {

// A new Argon2id string (interactive limits). Throws std::runtime_error when the memory for
// the hash cannot be had.
QString create(const QString& password);

// Whether `password` matches `stored`, in either form; false for anything else.
bool verify(const QString& stored, const QString& password, const QString& legacySalt);

// A stored hash in the older SHA-256 form.
bool isLegacy(const QString& stored);

// The older form, for records written before Argon2id.
QString legacy(const QString& legacySalt, const QString& password);

} // namespace passwordHash
