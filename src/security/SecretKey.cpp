/*
 * Manages SecretKey's guarded buffer: the private constructor starts libsodium and takes kSize
 * bytes from sodium_malloc, random and fromBytes fill it, and moves hand the pointer over, leaving
 * the source null.
 */
#include "security/SecretKey.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

void ensureSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
}

SecretKey::SecretKey() {
    ensureSodium();
    // A failed allocation throws std::bad_alloc rather than leaving a key without a buffer.
    m_bytes = static_cast<unsigned char*>(sodium_malloc(kSize));
    if (!m_bytes)
        throw std::bad_alloc();
}

SecretKey SecretKey::random() {
    SecretKey key;
    randombytes_buf(key.m_bytes, kSize);
    return key;
}

std::optional<SecretKey> SecretKey::fromBytes(const QByteArray& bytes) {
    if (bytes.size() != qsizetype(kSize))
        return std::nullopt;
    SecretKey key;
    std::memcpy(key.m_bytes, bytes.constData(), kSize);
    return key;
}

SecretKey::SecretKey(SecretKey&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr)) {}

SecretKey& SecretKey::operator=(SecretKey&& other) noexcept {
    if (this != &other) {
        // The old buffer is freed before the other's pointer is taken over.
        sodium_free(m_bytes);
        m_bytes = std::exchange(other.m_bytes, nullptr);
    }
    return *this;
}

SecretKey::~SecretKey() {
    sodium_free(m_bytes); // wipes before it frees; null is fine
}

QByteArray SecretKey::toBytes() const {
    // The returned copy lives in ordinary memory, outside sodium's guard.
    return QByteArray(reinterpret_cast<const char*>(m_bytes), qsizetype(kSize));
}
