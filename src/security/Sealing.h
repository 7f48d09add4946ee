#pragma once

#include "security/SecretKey.h"

#include <QByteArray>

#include <optional>

// Authenticated encryption of small records with XChaCha20-Poly1305 (libsodium's IETF
// construction). A sealed text is a random 24-byte nonce followed by the ciphertext and its
// 16-byte tag; `associated` is bound to it without being stored, so a sealed text opens only
// where it was sealed (the same box and key, the same account).
namespace sealing {

QByteArray seal(const SecretKey& key, const QByteArray& plain, const QByteArray& associated);
// None when the text was not sealed with this key and `associated`, or was changed.
std::optional<QByteArray> open(const SecretKey& key, const QByteArray& sealed,
                               const QByteArray& associated);

// A key sealed with another (a data key under a password's key or a session secret).
QByteArray wrap(const SecretKey& wrapping, const SecretKey& key, const QByteArray& associated);
std::optional<SecretKey> unwrap(const SecretKey& wrapping, const QByteArray& wrapped,
                                const QByteArray& associated);

// An independent key for one use of `key` (crypto_kdf, BLAKE2b): `context` is 8 characters.
SecretKey subkey(const SecretKey& key, quint64 id, const char (&context)[9]);

// 16 bytes of BLAKE2b keyed with `key`: the same text always gives the same bytes, and without
// the key nothing can be learnt from them.
QByteArray keyedHash(const SecretKey& key, const QByteArray& data);

} // namespace sealing
