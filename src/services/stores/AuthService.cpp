/*
 * Handles registration, sign-in, sign-out and session unlock against the account store, on behalf
 * of the window. Input is checked first, the store's failure counter can impose a wait, and
 * password hashing and data-key work run on QtConcurrent workers that QCoro coroutines await.
 * check is the shared path of signIn and unlockWithPassword: it refuses during a wait, runs a
 * dummy verification for missing or unreadable records, and returns the opened data key with a
 * record that may need writing back. rememberSession and forgetSession keep the secret in the
 * SecretStore in step with its wrap in the record's "dataKey" block, while m_account and m_dataKey
 * hold the signed-in state.
 */
#include "services/stores/AuthService.h"

#include "core/Log.h"
#include "platform/SecretStore.h"
#include "security/PasswordHash.h"
#include "services/stores/HiveAccountStore.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <sodium.h>

namespace {

const QString kEnterName = QStringLiteral("Enter your full name.");
const QString kEnterEmail = QStringLiteral("Enter a valid email address.");
// The 254 in this sentence has to match kMaxEmailLength, which emailProblem checks.
const QString kLongEmail = QStringLiteral("Enter an email address of at most 254 characters.");
const QString kHiddenInEmail = QStringLiteral(
    "Enter the email address without control, invisible or text-direction characters.");
const QString kShortPassword = QStringLiteral("Password must be at least 8 characters.");
const QString kMismatch = QStringLiteral("Passwords do not match.");
const QString kExists = QStringLiteral("An account with this email already exists.");
// Shared by an unknown address and a wrong password, so the reply does not tell which addresses
// have accounts.
const QString kIncorrect = QStringLiteral("Incorrect email or password.");
const QString kDamaged =
    QStringLiteral("This account's stored record is damaged, so it cannot be signed in to.");
const QString kNoSuchId = QStringLiteral("There is no account with that id.");

// One second gives "Try again in 1 second."; 5 gives "Try again in 5 seconds.".
QString tooManyFailures(qint64 seconds) {
    return QStringLiteral("Too many failed sign-ins. Try again in %1.")
        .arg(seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds));
}

// Compared with QString::size, which counts UTF-16 code units, so a character outside the Basic
// Multilingual Plane counts as two.
constexpr int kMinPasswordLength = 8;

// The key of an address in the accounts box.
QString keyOf(const QString& email) {
    return email.trimmed().normalized(QString::NormalizationForm_C).toLower();
}

// What the password work of one sign-in found, on a worker thread.
struct Verification {
    bool verified = false;
    bool keyDamaged = false; // the password is right, but the data key does not open with it
    // Empty when the password is wrong or keyDamaged is set.
    accountKeys::DataKey key;
    std::optional<Json> newBlock;        // a data key made for a record from before them
    std::optional<QString> upgradedHash; // Argon2id in place of an older hash
};

// Stops at a wrong password before any key work. With a correct password, an existing block is
// opened, or a missing one is created, which is one more Argon2id pass. A legacy hash then costs
// one more hashing pass for the replacement.
Verification verifyAndOpen(const QString& stored, const QString& password, const QString& salt,
                           const std::optional<Json>& block, const QString& accountId) {
    Verification v;
    v.verified = passwordHash::verify(stored, password, salt);
    if (!v.verified)
        return v;
    if (block) {
        v.key = accountKeys::openWithPassword(*block, accountId, password);
        v.keyDamaged = !v.key;
    } else {
        accountKeys::Created created = accountKeys::create(accountId, password);
        v.key = std::move(created.key);
        v.newBlock = std::move(created.block);
    }
    if (passwordHash::isLegacy(stored))
        v.upgradedHash = passwordHash::create(password);
    return v;
}

// The password hash and the new data key, made one after the other on one worker.
struct Registration {
    QString hash;
    accountKeys::Created keys;
};

// Started outside the coroutines: this compiler destroys the captures of a lambda built inside
// a coroutine body twice.
QFuture<Registration> startRegistering(QString password, QString accountId) {
    // The captures are moved into the lambda, so the worker owns its own strings.
    return QtConcurrent::run([password = std::move(password), accountId = std::move(accountId)] {
        return Registration{passwordHash::create(password),
                            accountKeys::create(accountId, password)};
    });
}

QFuture<Verification> startVerifying(QString stored, QString password, QString salt,
                                     std::optional<Json> block, QString accountId) {
    return QtConcurrent::run([stored = std::move(stored), password = std::move(password),
                              salt = std::move(salt), block = std::move(block),
                              accountId = std::move(accountId)] {
        return verifyAndOpen(stored, password, salt, block, accountId);
    });
}

// Does the work of a verification and throws the result away, so a missing account takes as long
// to refuse as a wrong password.
QFuture<void> startDummyVerifying(QString password) {
    return QtConcurrent::run(
        [password = std::move(password)] { passwordHash::verifyDummy(password); });
}

// The record holds "account" and "passwordHash"; callers add "dataKey". accountOf accepts a record
// only when both of these fields are present.
Json recordOf(const Account& account, const QString& hash) {
    Json record = Json::object();
    record["account"] = account.toMap();
    record["passwordHash"] = json::toStd(hash);
    return record;
}

} // namespace

// What checking a password against a stored record gave.
struct AuthService::Checked {
    AuthResult result = AuthResult::ok();
    std::optional<Account> account;
    DataKey key;
    Json record;
    bool changed = false; // the record must be written back
};

// After construction account() may hold the restored account while dataKey() stays empty until
// unlockSession succeeds.
AuthService::AuthService(HiveAccountStore& store, QString legacySalt, SecretStore* sessions,
                         const Clock& clock)
    : m_store(store)
    , m_legacySalt(std::move(legacySalt))
    , m_sessions(sessions)
    , m_clock(clock) {
    restoreSession();
}

bool AuthService::looksLikeEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(email).hasMatch();
}

// Checked in this order: length in UTF-16 units, lone surrogates, hidden characters, then shape,
// so an over-long address gets the length sentence even when it also looks wrong.
std::optional<QString> AuthService::emailProblem(const QString& email) {
    if (email.size() > kMaxEmailLength)
        return kLongEmail;
    // Control and format characters (zero-width spaces and joiners, the direction marks,
    // embeddings, overrides and isolates) would make two addresses look alike.
    if (!email.isValidUtf16())
        return kHiddenInEmail;
    // toUcs4 categorises characters beyond the Basic Multilingual Plane as whole code points
    // rather than as surrogate halves.
    for (const char32_t c : email.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return kHiddenInEmail;
    }
    if (!looksLikeEmail(email))
        return kEnterEmail;
    return std::nullopt;
}

QString AuthService::newId(const QString& email, qint64 millis) {
    // The 32-bit FNV-1a offset basis. The multiply on the next lines uses the FNV prime and wraps
    // modulo 2^32 in quint32.
    quint32 hash = 2166136261u;
    for (const char byte : email.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // Neither part is zero-padded: with millis 1000 the id ends in "_3e8".
    return QStringLiteral("u_%1_%2").arg(hash, 0, 16).arg(quint64(millis), 0, 16);
}

std::chrono::seconds AuthService::delayAfter(int failures) {
    // Three tries are free; then 1, 2, 4, 8, 16 and at most 30 seconds.
    if (failures <= 3)
        return std::chrono::seconds(0);
    // The inner min caps the shift at 5, so a large count never shifts past 32. For 9 or more
    // failures 1 << 5 = 32, which the outer min lowers to 30.
    return std::chrono::seconds(std::min(30, 1 << std::min(failures - 4, 5)));
}

std::optional<qint64> AuthService::secondsToWait(const QString& key) const {
    const HiveAccountStore::Failures failures = m_store.readFailures(key);
    // Example: 5 failures give 2000 ms. With the last failure at 10000 ms and now at 10500 ms,
    // 1500 ms remain, and (1500 + 999) / 1000 reports 2 seconds, never 0 while a wait is left.
    const qint64 delayMs = qint64(delayAfter(failures.count).count()) * 1000;
    const qint64 remaining =
        failures.lastMillis + delayMs - m_clock.now().microsSinceEpoch() / 1000;
    if (delayMs == 0 || remaining <= 0)
        return std::nullopt;
    return (remaining + 999) / 1000;
}

QCoro::Task<AuthResult> AuthService::registerAccount(QString fullName, QString email,
                                                     QString password, QString confirm) {
    const QString name = fullName.trimmed();
    const QString address = email.trimmed().normalized(QString::NormalizationForm_C);
    if (name.isEmpty())
        co_return AuthResult::failure(kEnterName);
    if (const std::optional<QString> problem = emailProblem(address))
        co_return AuthResult::failure(*problem);
    if (password.size() < kMinPasswordLength)
        co_return AuthResult::failure(kShortPassword);
    if (password != confirm)
        co_return AuthResult::failure(kMismatch);
    // Equal to keyOf(email), since address is already trimmed and in NFC.
    const QString key = address.toLower();
    // A damaged value under the address counts as taken too: registering over it would lose it.
    if (m_store.holds(key))
        co_return AuthResult::failure(kExists);

    // One timestamp serves both the id and the account's creation time.
    const LocalDateTime now = m_clock.now();
    const QString id = newId(address, now.microsSinceEpoch() / 1000);
    QFuture<Registration> registering = startRegistering(password, id);
    Registration made = co_await registering;
    // Another registration may have finished while this one hashed.
    if (m_store.holds(key))
        co_return AuthResult::failure(kExists);

    Account account(id, name, address, now);
    Json record = recordOf(account, made.hash);
    // The fresh block holds only the password wrap; rememberSession adds the session wrap, or
    // leaves it out when sessions cannot be kept.
    record[accountKeys::kField] = co_await rememberSession(id, made.keys.block, made.keys.key);
    // The record, then the active address, then the in-memory state: a failing write leaves the
    // call before m_account is set.
    co_await m_store.writeAccount(key, std::move(record));
    co_await m_store.writeActiveEmail(address);
    m_account = std::move(account);
    m_dataKey = std::move(made.keys.key);
    co_return AuthResult::ok();
}

QCoro::Task<AuthService::Checked> AuthService::check(QString key, std::optional<Json> record,
                                                     QString password) {
    Checked out;
    // Checked before reading or hashing anything, so an attempt refused for waiting costs no work
    // and does not count as another failure.
    if (const std::optional<qint64> wait = secondsToWait(key)) {
        out.result = AuthResult::failure(tooManyFailures(*wait));
        co_return out;
    }
    const qint64 nowMillis = m_clock.now().microsSinceEpoch() / 1000;
    // Failures are kept for addresses that could be an account's, so hostile input cannot grow
    // the store.
    const auto failed = [&] {
        if (key.size() <= kMaxEmailLength)
            m_store.recordFailure(key, nowMillis);
        out.result = AuthResult::failure(kIncorrect);
    };
    // A missing record and one whose account cannot be read take the same path below, with
    // kIncorrect, the dummy work and a recorded failure.
    out.account = record ? HiveAccountStore::accountOf(*record) : std::nullopt;
    if (!out.account) {
        if (record)
            qCWarning(lcAuth).noquote().nospace()
                << "a stored account record is damaged; it cannot sign in";
        // The same work as a wrong password, so that the time does not tell either.
        QFuture<void> dummy = startDummyVerifying(password);
        co_await dummy;
        failed();
        co_return out;
    }
    // accountOf gives an account only when passwordHashOf has a value, so this optional is set.
    const QString stored = *HiveAccountStore::passwordHashOf(*record);
    const auto block = record->find(accountKeys::kField);
    const bool hasBlock = block != record->end();
    // Refused without any hashing and without recording a failure, with kDamaged rather than
    // kIncorrect.
    if (passwordHash::isDamaged(stored) || (hasBlock && accountKeys::isDamaged(*block))) {
        qCWarning(lcAuth).noquote().nospace()
            << "a stored account record has a password hash or key of a form no version "
               "writes; it is not computed";
        out.result = AuthResult::failure(kDamaged);
        co_return out;
    }
    QFuture<Verification> verifying =
        startVerifying(stored, password, m_legacySalt,
                       hasBlock ? std::optional<Json>(*block) : std::nullopt, out.account->id());
    Verification v = co_await verifying;
    if (!v.verified) {
        failed();
        co_return out;
    }
    // The password was right, so no failure is recorded, and nothing is written.
    if (v.keyDamaged) {
        qCWarning(lcAuth).noquote().nospace()
            << "the account's data key does not open with its right password";
        out.result = AuthResult::failure(kDamaged);
        co_return out;
    }
    // Cleared only once the password is verified and the key opens.
    m_store.clearFailures(key);
    out.record = *record;
    if (v.upgradedHash) {
        out.record["passwordHash"] = json::toStd(*v.upgradedHash);
        qCDebug(lcAuth).noquote().nospace() << "replaced an older password hash with Argon2id";
    }
    if (v.newBlock) {
        out.record[accountKeys::kField] = std::move(*v.newBlock);
        qCDebug(lcAuth).noquote().nospace() << "made a data key for an account from before them";
    }
    // Only unlockWithPassword uses this flag; signIn writes the record in every successful case.
    out.changed = v.upgradedHash || v.newBlock;
    out.key = std::move(v.key);
    co_return out;
}

QCoro::Task<AuthResult> AuthService::signIn(QString email, QString password) {
    const QString key = keyOf(email);
    std::optional<Json> record;
    // Over-long keys are never read, so they take the unknown-account path.
    if (key.size() <= kMaxEmailLength)
        record = m_store.readAccount(key);
    Checked checked = co_await check(key, std::move(record), std::move(password));
    if (!checked.result.success())
        co_return checked.result;
    const QString id = checked.account->id();
    // check leaves a block under the field in every successful case, either the stored one or a
    // new one. Each sign-in wraps the key with a newly made session secret.
    checked.record[accountKeys::kField] =
        co_await rememberSession(id, checked.record[accountKeys::kField], checked.key);
    co_await m_store.writeAccount(key, std::move(checked.record));
    co_await m_store.writeActiveEmail(checked.account->email());
    m_account = std::move(checked.account);
    m_dataKey = std::move(checked.key);
    co_return AuthResult::ok();
}

// Leaves m_account, m_dataKey and the active address alone. An unknown id costs dummy work and
// gets kNoSuchId, with no failure recorded.
QCoro::Task<AuthService::Unlocked> AuthService::unlockWithPassword(QString accountId,
                                                                   QString password) {
    const std::optional<HiveAccountStore::Record> found = m_store.findById(accountId);
    if (!found) {
        QFuture<void> dummy = startDummyVerifying(password);
        co_await dummy;
        co_return Unlocked{AuthResult::failure(kNoSuchId), nullptr};
    }
    Checked checked = co_await check(found->first, found->second, std::move(password));
    if (!checked.result.success())
        co_return Unlocked{checked.result, nullptr};
    if (checked.changed)
        co_await m_store.writeAccount(found->first, std::move(checked.record));
    co_return Unlocked{AuthResult::ok(), std::move(checked.key)};
}

// Precondition: key holds a data key whenever m_sessions is set. The secret is kept as Base64
// text, and the text buffer is zeroed once the write returns.
QCoro::Task<Json> AuthService::rememberSession(QString accountId, Json block, DataKey key) {
    if (!m_sessions)
        co_return accountKeys::withoutSession(std::move(block));
    const SecretKey secret = SecretKey::random();
    QByteArray text = secret.toBytes().toBase64();
    const Result<void> kept = co_await m_sessions->write(accountKeys::sessionSecretName(accountId),
                                                         QString::fromLatin1(text));
    sodium_memzero(text.data(), size_t(text.size()));
    if (!kept) {
        qCWarning(lcAuth).noquote().nospace()
            << "the session cannot be remembered (" << kept.error()
            << "); the next start asks for the password";
        // Without a kept secret the block loses any earlier session wrap, so it holds no wrap that
        // no kept secret matches.
        co_return accountKeys::withoutSession(std::move(block));
    }
    co_return accountKeys::withSession(std::move(block), accountId, *key, secret);
}

// Drops the wrap from the record first, then the secret itself. With no record or no block there
// is nothing to write, and a failed removal is only logged.
QCoro::Task<> AuthService::forgetSession(QString accountId) {
    if (std::optional<HiveAccountStore::Record> found = m_store.findById(accountId)) {
        const auto block = found->second.find(accountKeys::kField);
        if (block != found->second.end()) {
            Json record = found->second;
            record[accountKeys::kField] = accountKeys::withoutSession(*block);
            co_await m_store.writeAccount(found->first, std::move(record));
        }
    }
    if (!m_sessions)
        co_return;
    const Result<void> removed =
        co_await m_sessions->remove(accountKeys::sessionSecretName(accountId));
    if (!removed)
        qCWarning(lcAuth).noquote().nospace()
            << "the session's secret could not be removed (" << removed.error()
            << "); without its wrap of the data key it opens nothing";
}

QCoro::Task<> AuthService::signOut() {
    // Forgotten on disk first: a failed write leaves the account signed in, as stored.
    if (m_account)
        co_await forgetSession(m_account->id());
    // Cleared even when nobody was signed in.
    co_await m_store.writeActiveEmail(std::nullopt);
    m_account.reset();
    m_dataKey.reset();
}

// Returns no key when the secret store, the record, its block or the secret is missing, or the
// secret does not decode.
QCoro::Task<AuthService::DataKey> AuthService::sessionKey(QString accountId) {
    if (!m_sessions)
        co_return DataKey();
    const std::optional<HiveAccountStore::Record> found = m_store.findById(accountId);
    const Json* block = found ? json::object(found->second, accountKeys::kField) : nullptr;
    if (!block)
        co_return DataKey();
    const Json kept = *block;
    const Result<std::optional<QString>> secret =
        co_await m_sessions->read(accountKeys::sessionSecretName(accountId));
    if (!secret || !*secret)
        co_return DataKey();
    QByteArray bytes = QByteArray::fromBase64((*secret)->toLatin1());
    const std::optional<SecretKey> sessionSecret = SecretKey::fromBytes(bytes);
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    // fromBytes gives none for bytes it does not accept, which ends here with no key.
    if (!sessionSecret)
        co_return DataKey();
    co_return accountKeys::openWithSession(kept, accountId, *sessionSecret);
}

QCoro::Task<bool> AuthService::unlockSession() {
    // Nothing was restored, so the store is not read.
    if (!m_account)
        co_return false;
    m_dataKey = co_await sessionKey(m_account->id());
    if (m_dataKey)
        co_return true;
    qCDebug(lcAuth).noquote().nospace()
        << "the remembered session does not open the account's data; it signs in again";
    m_account.reset();
    co_return false;
}

void AuthService::restoreSession() {
    // activeAccount looks up the stored active address, lower-cased, and returns none when the
    // record is missing or unreadable.
    if (std::optional<Account> restored = m_store.activeAccount())
        m_account = std::move(restored);
}
