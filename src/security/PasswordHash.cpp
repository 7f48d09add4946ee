#include "security/PasswordHash.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sodium.h>

#include <stdexcept>

namespace passwordHash {

namespace {

void ensureSodium() {
    // Idempotent and thread-safe; fails only without a random source.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
}

// The UTF-8 bytes of a password, wiped when they go.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text)
        : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

QString create(const QString& password) {
    ensureSodium();
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash a password");
    return QString::fromLatin1(out);
}

bool isLegacy(const QString& stored) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(stored).hasMatch();
}

QString legacy(const QString& legacySalt, const QString& password) {
    SecretBytes salted(legacySalt + password);
    return QString::fromLatin1(
        QCryptographicHash::hash(salted.bytes(), QCryptographicHash::Sha256).toHex());
}

bool verify(const QString& stored, const QString& password, const QString& legacySalt) {
    ensureSodium();
    if (isLegacy(stored)) {
        const QByteArray expected = stored.toLatin1();
        const QByteArray actual = legacy(legacySalt, password).toLatin1();
        return sodium_memcmp(expected.constData(), actual.constData(), size_t(expected.size())) ==
               0;
    }
    if (!stored.startsWith(QLatin1String("$argon2id$")) ||
        stored.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray text = stored.toLatin1();
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(text.constData(), secret.data(), secret.size()) == 0;
}

} // namespace passwordHash
