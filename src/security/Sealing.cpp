/*
 * Wraps libsodium's XChaCha20-Poly1305 AEAD, BLAKE2b key derivation and keyed hashing around
 * SecretKey. seal and open are the base; wrap and unwrap pass a key's bytes through them and wipe
 * the plain copy afterwards.
 */
#include "security/Sealing.h"

#include <sodium.h>

namespace sealing {

namespace {

const auto* bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}

constexpr qsizetype kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kTag = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// These checks make SecretKey's 32 bytes the exact key size for both the cipher and the
// derivation.
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == SecretKey::kSize);
static_assert(crypto_kdf_KEYBYTES == SecretKey::kSize);

} // namespace

QByteArray seal(const SecretKey& key, const QByteArray& plain, const QByteArray& associated) {
    ensureSodium();
    // One buffer holds nonce, ciphertext and tag; the ciphertext is written right after the nonce,
    // so a plain text of n bytes gives 24 + n + 16 bytes.
    QByteArray out(kNonce + plain.size() + kTag, Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, size_t(kNonce));
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonce, &written, bytes(plain), size_t(plain.size()), bytes(associated),
        size_t(associated.size()), nullptr, nonce, key.data());
    // Trims the buffer to the length the library reports having written.
    out.resize(kNonce + qsizetype(written));
    return out;
}

std::optional<QByteArray> open(const SecretKey& key, const QByteArray& sealed,
                               const QByteArray& associated) {
    ensureSodium();
    // Anything shorter than nonce plus tag cannot be a sealed text and would make the plain length
    // negative.
    if (sealed.size() < kNonce + kTag)
        return std::nullopt;
    QByteArray plain(sealed.size() - kNonce - kTag, Qt::Uninitialized);
    unsigned long long read = 0;
    // The nonce is read from the front of the sealed text; a failed tag check returns none.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &read, nullptr, bytes(sealed) + kNonce,
            size_t(sealed.size() - kNonce), bytes(associated), size_t(associated.size()),
            bytes(sealed), key.data()) != 0)
        return std::nullopt;
    plain.resize(qsizetype(read));
    return plain;
}

QByteArray wrap(const SecretKey& wrapping, const SecretKey& key, const QByteArray& associated) {
    QByteArray plain = key.toBytes();
    QByteArray out = seal(wrapping, plain, associated);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return out;
}

std::optional<SecretKey> unwrap(const SecretKey& wrapping, const QByteArray& wrapped,
                                const QByteArray& associated) {
    std::optional<QByteArray> plain = open(wrapping, wrapped, associated);
    if (!plain)
        return std::nullopt;
    std::optional<SecretKey> key = SecretKey::fromBytes(*plain);
    sodium_memzero(plain->data(), size_t(plain->size()));
    return key;
}

SecretKey subkey(const SecretKey& key, quint64 id, const char (&context)[9]) {
    // random() only supplies a guarded buffer here, and ensureSodium runs in its constructor; the
    // derivation overwrites all 32 bytes.
    SecretKey out = SecretKey::random();
    crypto_kdf_derive_from_key(out.data(), SecretKey::kSize, id, context, key.data());
    return out;
}

QByteArray keyedHash(const SecretKey& key, const QByteArray& data) {
    ensureSodium();
    QByteArray out(16, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       bytes(data), size_t(data.size()), key.data(), SecretKey::kSize);
    return out;
}

} // namespace sealing
