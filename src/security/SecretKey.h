#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>

// Starts libsodium once; idempotent and thread-safe. Throws std::runtime_error without a random
// source.
void ensureSodium();

// 32 bytes of key material in memory of its own (sodium_malloc: guarded, kept out of swap where
// the system allows, wiped when freed). Moves, never copies; never printed.
class SecretKey {
public:
    static constexpr std::size_t kSize = 32;

    // A new key from the system's random source.
    static SecretKey random();
    // A key from exactly kSize bytes; none for any other length.
    static std::optional<SecretKey> fromBytes(const QByteArray& bytes);

    SecretKey(SecretKey&& other) noexcept;
    SecretKey& operator=(SecretKey&& other) noexcept;
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    ~SecretKey();

    const unsigned char* data() const { return m_bytes; }
    unsigned char* data() { return m_bytes; }
    // A copy of the bytes for a caller that stores them (a session secret); wipe it after use.
    QByteArray toBytes() const;

private:
    SecretKey();
    unsigned char* m_bytes = nullptr;
};
