#include "services/stores/AuthService.h"

#include "core/Log.h"
#include "security/PasswordHash.h"
#include "services/stores/HiveAccountStore.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kEnterName = QStringLiteral("Enter your full name.");
const QString kEnterEmail = QStringLiteral("Enter a valid email address.");
const QString kShortPassword = QStringLiteral("Password must be at least 8 characters.");
const QString kMismatch = QStringLiteral("Passwords do not match.");
const QString kExists = QStringLiteral("An account with this email already exists.");
const QString kNoAccount = QStringLiteral("No account found for that email.");
const QString kIncorrect = QStringLiteral("Incorrect email or password.");

constexpr int kMinPasswordLength = 8;

// Started outside the coroutines: this compiler destroys the captures of a lambda built inside
// a coroutine body twice.
QFuture<QString> startHashing(QString password) {
    return QtConcurrent::run(
        [password = std::move(password)] { return passwordHash::create(password); });
}

QFuture<bool> startVerifying(QString stored, QString password, QString salt) {
    return QtConcurrent::run(
        [stored = std::move(stored), password = std::move(password), salt = std::move(salt)] {
            return passwordHash::verify(stored, password, salt);
        });
}

Json recordOf(const Account& account, const QString& hash) {
    Json record = Json::object();
    record["account"] = account.toMap();
    record["passwordHash"] = json::toStd(hash);
    return record;
}

} // namespace

AuthService::AuthService(HiveAccountStore& store, QString legacySalt, const Clock& clock)
    : m_store(store)
    , m_legacySalt(std::move(legacySalt))
    , m_clock(clock) {
    restoreSession();
}

bool AuthService::looksLikeEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(email).hasMatch();
}

QString AuthService::newId(const QString& email, qint64 millis) {
    quint32 hash = 2166136261u;
    for (const char byte : email.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return QStringLiteral("u_%1_%2").arg(hash, 0, 16).arg(quint64(millis), 0, 16);
}

QCoro::Task<AuthResult> AuthService::registerAccount(QString fullName, QString email,
                                                     QString password, QString confirm) {
    const QString name = fullName.trimmed();
    const QString address = email.trimmed();
    if (name.isEmpty())
        co_return AuthResult::failure(kEnterName);
    if (!looksLikeEmail(address))
        co_return AuthResult::failure(kEnterEmail);
    if (password.size() < kMinPasswordLength)
        co_return AuthResult::failure(kShortPassword);
    if (password != confirm)
        co_return AuthResult::failure(kMismatch);
    const QString key = address.toLower();
    // A damaged value under the address counts as taken too: registering over it would lose it.
    if (m_store.holds(key))
        co_return AuthResult::failure(kExists);

    QFuture<QString> hashing = startHashing(password);
    const QString hash = co_await hashing;
    // Another registration may have finished while this one hashed.
    if (m_store.holds(key))
        co_return AuthResult::failure(kExists);

    const LocalDateTime now = m_clock.now();
    Account account(newId(address, now.microsSinceEpoch() / 1000), name, address, now);
    co_await m_store.writeAccount(key, recordOf(account, hash));
    co_await m_store.writeActiveEmail(address);
    m_account = std::move(account);
    co_return AuthResult::ok();
}

QCoro::Task<AuthResult> AuthService::signIn(QString email, QString password) {
    const QString key = email.trimmed().toLower();
    const std::optional<Json> record = m_store.readAccount(key);
    if (!record)
        co_return AuthResult::failure(kNoAccount);
    const std::optional<Account> account = HiveAccountStore::accountOf(*record);
    if (!account) {
        qCWarning(lcAuth).noquote().nospace()
            << "a stored account record is damaged; it cannot sign in";
        co_return AuthResult::failure(kIncorrect);
    }
    const QString stored = *HiveAccountStore::passwordHashOf(*record);
    QFuture<bool> verifying = startVerifying(stored, password, m_legacySalt);
    if (!co_await verifying)
        co_return AuthResult::failure(kIncorrect);

    if (passwordHash::isLegacy(stored)) {
        QFuture<QString> hashing = startHashing(password);
        const QString upgraded = co_await hashing;
        Json updated = *record;
        updated["passwordHash"] = json::toStd(upgraded);
        co_await m_store.writeAccount(key, std::move(updated));
        qCDebug(lcAuth).noquote().nospace() << "replaced an older password hash with Argon2id";
    }
    co_await m_store.writeActiveEmail(account->email());
    m_account = account;
    co_return AuthResult::ok();
}

QCoro::Task<> AuthService::signOut() {
    // Forgotten on disk first: a failed write leaves the account signed in, as stored.
    co_await m_store.writeActiveEmail(std::nullopt);
    m_account.reset();
}

void AuthService::restoreSession() {
    if (std::optional<Account> restored = m_store.activeAccount())
        m_account = std::move(restored);
}
