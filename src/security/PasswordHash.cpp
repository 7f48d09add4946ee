/*
 * Hashes and checks account passwords with libsodium's Argon2id, and still accepts the older
 * salted SHA-256 hex records. `verify` sends hex records to a constant-time digest comparison. It
 * rejects damaged Argon2id strings before libsodium reads their limits, and only then runs the
 * real check. `verifyDummy` and `deriveKey` use the same library setup and password buffer type.
 * Each Argon2id computation bumps one shared atomic counter.
 */
#include "security/PasswordHash.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace passwordHash {

namespace {

// Incremented just before each libsodium Argon2id call, so a call that then throws for lack of
// memory still counts as a run.
std::atomic<quint64> runs{0};

// A hash of random bytes nobody knows, with the limits `create` uses.
const char* const kDummy = "$argon2id$v=19$m=65536,t=2,p=1$QZhQn9IBR4DDvs+BR0uJaA$"
                           "oKxP2Jk5nFu2k+eLzn7IQIdvFlJPgiTfwwiLnK2uXlo";

constexpr quint64 kMaxMemKiB = 1024 * 1024; // 1 GiB
constexpr quint64 kMinMemKiB = 8;
constexpr quint64 kMaxOps = 16;

// The UTF-8 bytes of a password, wiped when they go.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text)
        : m_bytes(text.toUtf8()) {}
    // Wipes the UTF-8 copy of the password on every exit path, including when a hash call throws;
    // copying is deleted so each buffer has one owner that wipes it.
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
    ++runs;
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash a password");
    // libsodium writes a zero-terminated ASCII string into `out`, and the Latin-1 conversion reads
    // up to that terminator.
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
        // Both sides hold exactly 64 hex characters here: the pattern guarantees it for `stored`,
        // and `toHex` of a 32-byte SHA-256 digest gives it for `actual`. The comparison length
        // therefore covers the whole digest.
        return sodium_memcmp(expected.constData(), actual.constData(), size_t(expected.size())) ==
               0;
    }
    // Checked before libsodium parses the string, so a record claiming huge memory or pass counts
    // is refused without any Argon2id work or count.
    if (isDamaged(stored))
        return false;
    const QByteArray text = stored.toLatin1();
    const SecretBytes secret(password);
    ++runs;
    return crypto_pwhash_str_verify(text.constData(), secret.data(), secret.size()) == 0;
}

void verifyDummy(const QString& password) {
    ensureSodium();
    const SecretBytes secret(password);
    ++runs;
    [[maybe_unused]] const int ignored =
        crypto_pwhash_str_verify(kDummy, secret.data(), secret.size());
}

bool isDamaged(const QString& stored) {
    if (isLegacy(stored))
        return false;
    // The form libsodium writes: version 19, then memory (KiB), passes and lanes, then the salt
    // and the hash in unpadded Base64.
    static const QRegularExpression form(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=([0-9]{1,10}),t=([0-9]{1,10}),p=([0-9]{1,3})"
                       "\\$[A-Za-z0-9+/]{11,64}\\$[A-Za-z0-9+/]{16,128}$"));
    // A string too long to fit libsodium's buffer along with its terminating zero is damaged
    // before the pattern is even tried.
    if (stored.size() >= int(crypto_pwhash_STRBYTES))
        return true;
    const QRegularExpressionMatch m = form.match(stored);
    if (!m.hasMatch())
        return true;
    const quint64 mem = m.captured(1).toULongLong();
    const quint64 ops = m.captured(2).toULongLong();
    const quint64 lanes = m.captured(3).toULongLong();
    // For example m=2097152 (2 GiB in KiB) exceeds kMaxMemKiB, t=17 exceeds kMaxOps, and p=2 fails
    // the single-lane rule; any one marks the record damaged.
    return mem < kMinMemKiB || mem > kMaxMemKiB || ops < 1 || ops > kMaxOps || lanes != 1;
}

KeyLimits KeyLimits::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

bool KeyLimits::sane() const {
    // Memory here is in bytes, not KiB, hence the factor 1024: accepted values run from 8192 to
    // 1073741824 bytes.
    return opslimit >= crypto_pwhash_OPSLIMIT_MIN && opslimit <= kMaxOps &&
           memlimit >= kMinMemKiB * 1024 && memlimit <= kMaxMemKiB * 1024;
}

std::optional<SecretKey> deriveKey(const QString& password, const QByteArray& salt,
                                   KeyLimits limits) {
    static_assert(crypto_pwhash_SALTBYTES == kKeySaltBytes);
    // Refused before libsodium starts or the run counter moves, so invalid limits or a wrong-sized
    // salt cost no hashing.
    if (!limits.sane() || salt.size() != kKeySaltBytes)
        return std::nullopt;
    ensureSodium();
    const SecretBytes secret(password);
    SecretKey key = SecretKey::random();
    ++runs;
    if (crypto_pwhash(key.data(), SecretKey::kSize, secret.data(), secret.size(),
                      reinterpret_cast<const unsigned char*>(salt.constData()), limits.opslimit,
                      size_t(limits.memlimit), crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("not enough memory to derive a key from a password");
    return key;
}

quint64 argon2Runs() {
    return runs.load();
}

} // namespace passwordHash
