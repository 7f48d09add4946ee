/*
 * Exercises AuthService over a HiveAccountStore kept in an on-disk SqliteBoxStore: registration
 * checks, sign-in by address in any case or Unicode spelling, password hash formats, damaged
 * records, sign-in throttling and the wrapped data key. The fixture rebuilds the store, the
 * account store and the service to stand for a restart. The MemorySecretStore for session secrets
 * and the ManualClock live across these reopens, so remembered sessions and failure delays carry
 * over. Tests read and write the accounts box directly, both to check what is stored under the
 * lower-cased address and the active-address key and to plant old or broken records. Asynchronous
 * calls are resolved through await.
 */
#include "security/PasswordHash.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"

#include "FailingBoxStore.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "MemorySecretStore.h"
#include "TestSupport.h"
#include "platform/SqliteBoxStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using testing_support::await;

namespace {

// The salt given to every AuthService built here; the legacy-hash test depends on it being the
// configured one.
const QString kSalt = QStringLiteral("fifteen-chars!!");
const QString kPassword = QStringLiteral("correct horse");
// The same sentence is expected for an unknown address and for a wrong password, so the reply does
// not tell the two apart.
const QString kIncorrect = QStringLiteral("Incorrect email or password.");
const QString kDamaged =
    QStringLiteral("This account's stored record is damaged, so it cannot be signed in to.");
const QString kLongEmail = QStringLiteral("Enter an email address of at most 254 characters.");
const QString kHidden = QStringLiteral(
    "Enter the email address without control, invisible or text-direction characters.");

// The accounts box of a store on disk, reopened as a restart would.
class Accounts : public testing::Test {
protected:
    void SetUp() override { reopen(); }

    // The service is destroyed before the account store it refers to, and both before the store is
    // replaced, since each is built on the one beneath it. sessions and clock are not rebuilt, so
    // a reopen acts like a restart that keeps the same secret store and time.
    void reopen() {
        auth.reset();
        accounts.reset();
        store = std::move(SqliteBoxStore::open(dir.path()).value());
        accounts = std::make_unique<HiveAccountStore>(store->box(QStringLiteral("accounts")));
        auth = std::make_unique<AuthService>(*accounts, kSalt, &sessions, clock);
    }

    AuthResult registerAs(const QString& name, const QString& email,
                          const QString& password = kPassword) {
        return await(auth->registerAccount(name, email, password, password));
    }
    AuthResult signIn(const QString& email, const QString& password = kPassword) {
        return await(auth->signIn(email, password));
    }
    Box box() const { return store->box(QStringLiteral("accounts")); }
    // Reads passwordHash from the record stored under key; the record must exist, since it is
    // dereferenced.
    QString storedHash(const QString& key) const {
        return json::stringOr(*box().get(key), "passwordHash");
    }

    testing_support::TempDir dir;
    MemorySecretStore sessions;
    ManualClock clock;
    std::unique_ptr<SqliteBoxStore> store;
    std::unique_ptr<HiveAccountStore> accounts;
    std::unique_ptr<AuthService> auth;
};

// Each case breaks several rules, and only the first check in the order name, email, password
// length, confirmation is reported. For example, the first case has an empty name, a bad address,
// a seven-character password and no confirmation, yet it gets the name message. A no-break space
// in an address gives the invalid-address sentence. A trailing space in either password counts, so
// passwords are not trimmed.
TEST_F(Accounts, RegistrationRefusesInTheOrderOfItsChecks) {
    struct Case {
        const char* name;
        const char* email;
        QString password;
        QString confirm;
        const char* message;
    };
    const QString seven = QStringLiteral("1234567");
    const QList<Case> cases = {
        {"", "not an address", seven, QString(), "Enter your full name."},
        {"   ", "a@b.c", kPassword, kPassword, "Enter your full name."},
        {"Ana", "ana@example", seven, seven, "Enter a valid email address."},
        {"Ana", "ana@example.", kPassword, kPassword, "Enter a valid email address."},
        {"Ana", "ana smith@example.com", kPassword, kPassword, "Enter a valid email address."},
        {"Ana", "ana@@example.com", kPassword, kPassword, "Enter a valid email address."},
        {"Ana", "ana@example.com\u00a0x", kPassword, kPassword, "Enter a valid email address."},
        {"Ana", "a@b.c", seven, seven, "Password must be at least 8 characters."},
        {"Ana", "a@b.c", kPassword, kPassword + QLatin1Char(' '), "Passwords do not match."},
        {"Ana", "a@b.c", QStringLiteral("12345678 "), QStringLiteral("12345678"),
         "Passwords do not match."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        const AuthResult result = await(auth->registerAccount(
            QString::fromUtf8(c.name), QString::fromUtf8(c.email), c.password, c.confirm));
        EXPECT_EQ(result, AuthResult::failure(QString::fromUtf8(c.message)));
    }
    EXPECT_FALSE(auth->account());
    EXPECT_TRUE(box().entries().isEmpty());
}

TEST_F(Accounts, RegisterTrimsKeepsCaseAndSignsInWhateverTheCase) {
    // The shortest address accepted, and a password of exactly eight characters kept with its
    // trailing space.
    const QString password = QStringLiteral("1234567 ");
    // The name and the address are trimmed, and the displayed address keeps its case. The record
    // is keyed by the lower-cased address, and its hash is argon2id and does not contain the
    // password.
    ASSERT_TRUE(await(auth->registerAccount(QStringLiteral("  Ana Lima "),
                                            QStringLiteral(" A@B.C "), password, password))
                    .success());
    ASSERT_TRUE(auth->account());
    EXPECT_EQ(auth->account()->fullName(), "Ana Lima");
    EXPECT_EQ(auth->account()->email(), "A@B.C");
    EXPECT_EQ(json::dump(*box().get(HiveAccountStore::kActiveEmailKey)), "\"A@B.C\"");
    EXPECT_TRUE(storedHash(QStringLiteral("a@b.c")).startsWith(QLatin1String("$argon2id$")));
    EXPECT_FALSE(storedHash(QStringLiteral("a@b.c")).contains(QStringLiteral("1234567")));

    EXPECT_EQ(registerAs(QStringLiteral("Other"), QStringLiteral("a@b.C")),
              AuthResult::failure(QStringLiteral("An account with this email already exists.")));

    // Signing out removes the active-address key. Sign-in trims the address but not the password,
    // so the seven characters without the trailing space are refused.
    await(auth->signOut());
    EXPECT_FALSE(auth->account());
    EXPECT_FALSE(box().contains(HiveAccountStore::kActiveEmailKey));
    EXPECT_EQ(signIn(QStringLiteral("a@b.c"), QStringLiteral("1234567")),
              AuthResult::failure(QStringLiteral("Incorrect email or password.")));
    EXPECT_EQ(signIn(QStringLiteral("nobody@b.c")),
              AuthResult::failure(QStringLiteral("Incorrect email or password.")));
    EXPECT_TRUE(signIn(QStringLiteral("  a@b.c\t"), password).success());
    // The stored address, as entered, becomes the active one again.
    EXPECT_EQ(json::dump(*box().get(HiveAccountStore::kActiveEmailKey)), "\"A@B.C\"");
    EXPECT_EQ(auth->account()->email(), "A@B.C");
}

TEST_F(Accounts, TheSessionSurvivesARestartUntilSignOut) {
    // Registration signs the account in and stores the active address, so the service built by
    // reopen restores the same account.
    ASSERT_TRUE(registerAs(QStringLiteral("Ana"), QStringLiteral("ana@example.com")).success());
    const Account ana = *auth->account();
    reopen();
    ASSERT_TRUE(auth->account());
    EXPECT_EQ(*auth->account(), ana);

    await(auth->signOut());
    reopen();
    EXPECT_FALSE(auth->account());

    // An active address whose record is gone restores nobody.
    box().put(HiveAccountStore::kActiveEmailKey, "gone@example.com");
    reopen();
    EXPECT_FALSE(auth->account());
}

TEST_F(Accounts, TwoAccountsGetDifferentIdsOfTheDocumentedForm) {
    ASSERT_TRUE(registerAs(QStringLiteral("Ana"), QStringLiteral("ana@example.com")).success());
    const QString first = auth->account()->id();
    ASSERT_TRUE(registerAs(QStringLiteral("Bo"), QStringLiteral("bo@example.com")).success());
    const QString second = auth->account()->id();
    // The two ids differ even though the clock is not advanced between the two registrations.
    EXPECT_NE(first, second);
    const QRegularExpression form(QStringLiteral("^u_[0-9a-f]{1,8}_[0-9a-f]{1,16}$"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(accounts->readAccounts().size(), 2);

    // FNV-1a of "a" is e40c292c; no leading zeros in either part.
    EXPECT_EQ(AuthService::newId(QStringLiteral("a"), 0x18f2b3c4d5e), "u_e40c292c_18f2b3c4d5e");
    // The second argument is written as plain hex, so 0x5 gives just 5.
    EXPECT_EQ(AuthService::newId(QStringLiteral("a"), 0x5), "u_e40c292c_5");
    // The address as entered, not lower-cased.
    EXPECT_NE(AuthService::newId(QStringLiteral("A"), 1),
              AuthService::newId(QStringLiteral("a"), 1));
}

// A record planted with a legacy hash made from kSalt stands for an account stored before
// argon2id.
TEST_F(Accounts, AnOlderSha256HashSignsInOnceAndIsReplacedByArgon2id) {
    Account old(QStringLiteral("u_1_1"), QStringLiteral("Old"), QStringLiteral("Old@Example.com"),
                LocalDateTime::now());
    Json record{{"account", old.toMap()},
                {"passwordHash", json::toStd(passwordHash::legacy(kSalt, kPassword))}};
    box().put(QStringLiteral("old@example.com"), record);
    const QString legacy = storedHash(QStringLiteral("old@example.com"));
    ASSERT_TRUE(passwordHash::isLegacy(legacy));

    // A wrong password leaves the legacy hash in place.
    EXPECT_FALSE(
        signIn(QStringLiteral("old@example.com"), QStringLiteral("wrong password")).success());
    EXPECT_EQ(storedHash(QStringLiteral("old@example.com")), legacy);

    // The right password signs in and rewrites only the hash; the account map, id included, is
    // stored unchanged.
    ASSERT_TRUE(signIn(QStringLiteral("old@example.com")).success());
    EXPECT_EQ(auth->account()->id(), "u_1_1");
    const QString upgraded = storedHash(QStringLiteral("old@example.com"));
    EXPECT_TRUE(upgraded.startsWith(QLatin1String("$argon2id$"))) << upgraded.toStdString();
    EXPECT_EQ(json::dump((*box().get(QStringLiteral("old@example.com")))["account"]),
              json::dump(old.toMap()));

    await(auth->signOut());
    // After the upgrade the address still matches in any case, and the new hash still refuses a
    // wrong password.
    EXPECT_TRUE(signIn(QStringLiteral("OLD@example.com")).success());
    EXPECT_FALSE(
        signIn(QStringLiteral("old@example.com"), QStringLiteral("wrong password")).success());

    // Checked against the configured salt: another salt does not match.
    box().put(
        QStringLiteral("salted@example.com"),
        Json{{"account", Account(QStringLiteral("u_2_2"), {}, {}, LocalDateTime::now()).toMap()},
             {"passwordHash",
              json::toStd(passwordHash::legacy(QStringLiteral("another-salt!!!"), kPassword))}});
    // A legacy hash made with another salt does not verify against kPassword under kSalt, so this
    // sign-in fails.
    EXPECT_FALSE(signIn(QStringLiteral("salted@example.com")).success());
}

TEST_F(Accounts, DamagedRecordsCannotSignInAndLeaveTheOthersAlone) {
    ASSERT_TRUE(registerAs(QStringLiteral("Ana"), QStringLiteral("ana@example.com")).success());
    await(auth->signOut());
    const Json good = *box().get(QStringLiteral("ana@example.com"));
    const std::string hash = good["passwordHash"];
    struct Case {
        const char* key;
        Json value;
        const char* message;
    };
    // Each case stores, under an address, a value that is not a record of the expected shape, and
    // then makes that address the active one.
    const QList<Case> cases = {
        {"text@x.io", "just text", "Incorrect email or password."},
        {"list@x.io", Json::array({1, 2}), "Incorrect email or password."},
        {"accountnotmap@x.io", Json{{"account", "x"}, {"passwordHash", hash}},
         "Incorrect email or password."},
        {"nohash@x.io", Json{{"account", good["account"]}}, "Incorrect email or password."},
        {"numberhash@x.io", Json{{"account", good["account"]}, {"passwordHash", 7}},
         "Incorrect email or password."},
        {"noid@x.io",
         Json{{"account", Json{{"email", "noid@x.io"}, {"id", 12}}}, {"passwordHash", hash}},
         "Incorrect email or password."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        box().put(key, c.value);
        box().put(HiveAccountStore::kActiveEmailKey, c.key);
        reopen(); // restoring from it must not crash and restores nobody
        EXPECT_FALSE(auth->account());
        // Such records get the same incorrect sentence as an unknown address, not the
        // damaged-record one.
        EXPECT_EQ(signIn(key), AuthResult::failure(QString::fromLatin1(c.message)));
        EXPECT_FALSE(auth->account());
        // Registering over it would lose what is stored there.
        EXPECT_FALSE(registerAs(QStringLiteral("New"), key).success());
        // The refused registration leaves the planted value as it was, compared by its JSON text.
        EXPECT_EQ(json::dump(*box().get(key)), json::dump(c.value));
    }
    // Ana's own record was never touched by the cases, so it still signs in.
    EXPECT_TRUE(signIn(QStringLiteral("ana@example.com")).success());

    // A hash in neither form is a damaged record: refused at once, though the saved session
    // still restores.
    Json unreadable = good;
    unreadable["passwordHash"] = "$argon2id$zz";
    box().put(QStringLiteral("ana@example.com"), unreadable);
    reopen();
    EXPECT_TRUE(auth->account());
    EXPECT_EQ(signIn(QStringLiteral("ana@example.com")), AuthResult::failure(kDamaged));
}

TEST_F(Accounts, LongFieldsAndAnyUnicodeAreHandledAndNoPasswordIsLogged) {
    LogCapture log;
    // A name of 100000 characters is kept whole, and the address with an accented capital and
    // non-Latin characters is keyed by its lower-cased form.
    const QString name(100000, QChar(u'n'));
    const QString email = QStringLiteral("\u00c9MILIE@\u4f8b\u3048.\u65e5\u672c");
    const QString password = QStringLiteral("p\u00e4ss \U0001F511 \u0645\u0631\u062d\u0628\u0627");
    ASSERT_TRUE(await(auth->registerAccount(name, email, password, password)).success());
    EXPECT_EQ(auth->account()->fullName().size(), 100000);
    EXPECT_TRUE(box().contains(QStringLiteral("\u00e9milie@\u4f8b\u3048.\u65e5\u672c")));
    await(auth->signOut());
    EXPECT_TRUE(
        signIn(QStringLiteral("\u00e9milie@\u4f8b\u3048.\u65e5\u672c"), password).success());

    const QString huge(100000, QChar(u'x'));
    // An address of over 100000 characters gets the generic sign-in refusal but the length message
    // at registration, while a 100000-character password is accepted.
    EXPECT_EQ(signIn(huge + QStringLiteral("@a.b"), huge),
              AuthResult::failure(QStringLiteral("Incorrect email or password.")));
    EXPECT_EQ(registerAs(QStringLiteral("Big"), huge + QStringLiteral("@a.b"), huge),
              AuthResult::failure(kLongEmail));
    EXPECT_TRUE(registerAs(QStringLiteral("Big"), QStringLiteral("big@a.b"), huge).success());
    // Nothing is kept for an address no account could have.
    EXPECT_FALSE(
        json::dump(box().get(HiveAccountStore::kFailuresKey).value_or(Json())).contains(huge));
    // LogCapture collects the log lines written during the test; none may contain the start of the
    // password or the long text.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("p\u00e4ss")) || line.contains(huge))
            << line.toStdString();
}

TEST_F(Accounts, AFailedWriteReachesTheCallerAndSignsNobodyIn) {
    // FailingBoxStore takes over the fixture's store. The BoxStoreError from the failed write
    // reaches the caller through await instead of being turned into an AuthResult.
    FailingBoxStore failing(std::move(store), 1);
    HiveAccountStore onFailing(failing.box(QStringLiteral("accounts")));
    AuthService service(onFailing, kSalt, &sessions, clock);
    EXPECT_THROW(await(service.registerAccount(QStringLiteral("Ana"), QStringLiteral("a@b.c"),
                                               kPassword, kPassword)),
                 BoxStoreError);
    EXPECT_FALSE(service.account());
}

// The bytes of a data key, to compare two keys.
QByteArray bytesOf(const AuthService::DataKey& key) {
    // A missing key gives an empty array, so it never equals a real 32-byte key.
    return key ? key->toBytes() : QByteArray();
}

TEST_F(Accounts, TheDataKeyComesFromThePasswordOrTheRememberedSessionAndGoesWithSignOut) {
    ASSERT_TRUE(registerAs(QStringLiteral("Ana"), QStringLiteral("ana@example.com")).success());
    // Registration yields a 32-byte key that the record holds only as two wraps. One wrap is
    // opened by the password and one by a session secret, saved in the secret store under session-
    // followed by the account id.
    const QByteArray key = bytesOf(auth->dataKey());
    ASSERT_EQ(key.size(), 32);
    const QString id = auth->account()->id();
    const QString secretName = QStringLiteral("session-") + id;
    const Json block = box().get(QStringLiteral("ana@example.com"))->at("dataKey");
    EXPECT_TRUE(block.contains("byPassword") && block.contains("bySession"));
    ASSERT_TRUE(sessions.entries.contains(secretName));
    // The record keeps the key only wrapped.
    EXPECT_FALSE(json::dump(block).toLatin1().contains(key.toBase64()));

    // A restart opens it from the session, without the password.
    reopen();
    // After a reopen the account is restored but no key is held until unlockSession succeeds.
    EXPECT_FALSE(auth->dataKey());
    EXPECT_TRUE(await(auth->unlockSession()));
    EXPECT_EQ(bytesOf(auth->dataKey()), key);

    // Another secret opens nothing, and the account must sign in again.
    const QString secret = sessions.entries.value(secretName);
    // A different 32-byte secret, in Base64 as the store keeps it, fails to unwrap, and that
    // failure also signs the account out.
    sessions.entries[secretName] = QString::fromLatin1(QByteArray(32, 'x').toBase64());
    reopen();
    EXPECT_FALSE(await(auth->unlockSession()));
    EXPECT_FALSE(auth->account());
    // Putting the real secret back lets the next reopen unlock again.
    sessions.entries[secretName] = secret;

    // Signing out forgets the secret and the wrap: only the password opens the key then.
    reopen();
    ASSERT_TRUE(await(auth->unlockSession()));
    await(auth->signOut());
    EXPECT_FALSE(auth->dataKey());
    EXPECT_FALSE(sessions.entries.contains(secretName));
    EXPECT_FALSE(box().get(QStringLiteral("ana@example.com"))->at("dataKey").contains("bySession"));
    // Once the session wrap is gone, sessionKey finds nothing, whether or not the old secret is
    // put back.
    EXPECT_FALSE(await(auth->sessionKey(id)));
    sessions.entries[secretName] = secret; // a copy kept from before opens nothing either
    EXPECT_FALSE(await(auth->sessionKey(id)));

    ASSERT_TRUE(signIn(QStringLiteral("ana@example.com")).success());
    EXPECT_EQ(bytesOf(auth->dataKey()), key);
    EXPECT_NE(sessions.entries.value(secretName), secret); // a new session, a new secret

    // Another account's password never opens it.
    await(auth->signOut());
    ASSERT_TRUE(registerAs(QStringLiteral("Bo"), QStringLiteral("bo@example.com")).success());
    EXPECT_NE(bytesOf(auth->dataKey()), key);
    // unlockWithPassword opens the key of the account with this id from its password, without
    // changing who is signed in. A wrong password gets the incorrect sentence and no key.
    const AuthService::Unlocked wrong = await(auth->unlockWithPassword(id, QStringLiteral("nope")));
    EXPECT_EQ(wrong.result, AuthResult::failure(kIncorrect));
    EXPECT_FALSE(wrong.key);
    const AuthService::Unlocked right = await(auth->unlockWithPassword(id, kPassword));
    EXPECT_TRUE(right.result.success());
    EXPECT_EQ(bytesOf(right.key), key);
    EXPECT_EQ(auth->account()->email(), "bo@example.com"); // nobody else signed in

    // Without a place for sessions, a restart asks for the password.
    AuthService forgetful(*accounts, kSalt);
    EXPECT_FALSE(await(forgetful.unlockSession()));
    EXPECT_FALSE(forgetful.account());
}

TEST_F(Accounts, AnAccountFromBeforeDataKeysGetsOneAtItsNextSignIn) {
    ASSERT_TRUE(registerAs(QStringLiteral("Ana"), QStringLiteral("ana@example.com")).success());
    Json record = *box().get(QStringLiteral("ana@example.com"));
    // Removing dataKey makes the record look like one stored before data keys existed.
    record.erase("dataKey");
    box().put(QStringLiteral("ana@example.com"), record);
    reopen();
    ASSERT_TRUE(auth->account());
    EXPECT_FALSE(await(auth->unlockSession())); // nothing to open: it signs in again

    // Sign-in with the password creates the key and stores its block, and later sign-ins reopen
    // that same key.
    ASSERT_TRUE(signIn(QStringLiteral("ana@example.com")).success());
    const QByteArray key = bytesOf(auth->dataKey());
    EXPECT_EQ(key.size(), 32);
    EXPECT_TRUE(box().get(QStringLiteral("ana@example.com"))->contains("dataKey"));
    await(auth->signOut());
    ASSERT_TRUE(signIn(QStringLiteral("ana@example.com")).success());
    EXPECT_EQ(bytesOf(auth->dataKey()), key); // made once, kept

    // A key block that is there but unusable is never replaced: that would lose the data.
    for (const Json& damaged : {Json(5), Json{{"salt", "AAAA"}}}) {
        record = *box().get(QStringLiteral("ana@example.com"));
        record["dataKey"] = damaged;
        box().put(QStringLiteral("ana@example.com"), record);
        EXPECT_EQ(signIn(QStringLiteral("ana@example.com")), AuthResult::failure(kDamaged));
        EXPECT_EQ(box().get(QStringLiteral("ana@example.com"))->at("dataKey"), damaged);
    }
}

TEST_F(Accounts, AnUnknownAddressCostsTheSameWorkAndSentenceAsAWrongPassword) {
    ASSERT_TRUE(registerAs(QStringLiteral("Ana"), QStringLiteral("ana@example.com")).success());
    await(auth->signOut());
    // Counts the argon2 runs spent on one sign-in, which must fail with the incorrect sentence.
    const auto runsFor = [&](const QString& email, const QString& password) {
        const quint64 before = passwordHash::argon2Runs();
        EXPECT_EQ(signIn(email, password), AuthResult::failure(kIncorrect));
        return passwordHash::argon2Runs() - before;
    };
    // An unknown address, a wrong password and a record that is only text each cost exactly one
    // run, so the work done does not reveal which case it was.
    EXPECT_EQ(runsFor(QStringLiteral("nobody@example.com"), kPassword), 1u);
    EXPECT_EQ(runsFor(QStringLiteral("ana@example.com"), QStringLiteral("wrong password")), 1u);
    box().put(QStringLiteral("text@x.io"), "just text");
    EXPECT_EQ(runsFor(QStringLiteral("text@x.io"), kPassword), 1u);
}

TEST_F(Accounts, FailuresInARowMakeTheNextAttemptWaitEvenAfterARestart) {
    ASSERT_TRUE(registerAs(QStringLiteral("Ana"), QStringLiteral("ana@example.com")).success());
    await(auth->signOut());
    // Pairs of failures in a row with the wait in seconds. There is no wait up to three failures.
    // From four on, the wait starts at one second and doubles with each further failure, capped at
    // 30; for example, 8 failures give 16 and 9 give 30.
    const QList<std::pair<int, int>> delays = {{0, 0}, {1, 0}, {3, 0},  {4, 1},  {5, 2},
                                               {6, 4}, {7, 8}, {8, 16}, {9, 30}, {50, 30}};
    for (const auto& [failures, seconds] : delays)
        EXPECT_EQ(AuthService::delayAfter(failures).count(), seconds) << failures;

    const QString wrong = QStringLiteral("wrong password");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(signIn(QStringLiteral("ana@example.com"), wrong),
                  AuthResult::failure(kIncorrect));
    // A new process (vellaro-cli) waits as well; refusing computes nothing.
    reopen();
    // After four wrong passwords and a restart, the count is read back from the store. The next
    // attempt, in any letter case of the address, is refused for one second without running a
    // hash.
    const quint64 before = passwordHash::argon2Runs();
    EXPECT_EQ(
        signIn(QStringLiteral("ANA@example.com")),
        AuthResult::failure(QStringLiteral("Too many failed sign-ins. Try again in 1 second.")));
    EXPECT_EQ(passwordHash::argon2Runs(), before);
    // After one second an attempt is allowed again; it is the fifth failure, so the next attempt
    // is held for two seconds.
    clock.advanceSeconds(1);
    EXPECT_EQ(signIn(QStringLiteral("ana@example.com"), wrong), AuthResult::failure(kIncorrect));
    EXPECT_EQ(
        signIn(QStringLiteral("ana@example.com"), wrong),
        AuthResult::failure(QStringLiteral("Too many failed sign-ins. Try again in 2 seconds.")));
    // Another address is not held up, and an unknown one counts the same way.
    for (int i = 0; i < 4; ++i)
        signIn(QStringLiteral("nobody@example.com"), wrong);
    // Four failures for an address with no account give the same one-second wait, and Ana's wait
    // does not apply to it.
    EXPECT_EQ(
        signIn(QStringLiteral("nobody@example.com")),
        AuthResult::failure(QStringLiteral("Too many failed sign-ins. Try again in 1 second.")));

    // Two seconds later Ana's wait has passed and the right password succeeds.
    clock.advanceSeconds(2);
    EXPECT_TRUE(signIn(QStringLiteral("ana@example.com")).success());
    await(auth->signOut());
    // Success starts the count again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(signIn(QStringLiteral("ana@example.com"), wrong),
                  AuthResult::failure(kIncorrect));
    // Three failures carry no wait, so the right password is accepted at once.
    EXPECT_TRUE(signIn(QStringLiteral("ana@example.com")).success());
}

TEST_F(Accounts, AHashWithLimitsNoVersionWritesIsADamagedRecordRefusedAtOnce) {
    ASSERT_TRUE(registerAs(QStringLiteral("Ana"), QStringLiteral("ana@example.com")).success());
    await(auth->signOut());
    const Json good = *box().get(QStringLiteral("ana@example.com"));
    const QString hash = json::toQ(good.at("passwordHash").get<std::string>());
    const QString tail = hash.mid(hash.indexOf(QLatin1String("$"), 20)); // "$salt$hash"
    // Each entry alters the algorithm or parameter header, or leaves out the salt and hash. Every
    // one must be refused as damaged before any hash is computed, and verify rejects it as well.
    const QStringList damaged = {
        QStringLiteral("$argon2id$v=19$m=4194304,t=4294967295,p=1") + tail,
        QStringLiteral("$argon2id$v=19$m=2097152,t=2,p=1") + tail,
        QStringLiteral("$argon2id$v=19$m=65536,t=17,p=1") + tail,
        QStringLiteral("$argon2id$v=19$m=65536,t=2,p=4") + tail,
        QStringLiteral("$argon2id$v=19$m=65536,t=0,p=1") + tail,
        QStringLiteral("$argon2i$v=19$m=65536,t=2,p=1") + tail,
        QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"),
    };
    EXPECT_FALSE(passwordHash::isDamaged(hash));
    for (const QString& stored : damaged) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_TRUE(passwordHash::isDamaged(stored));
        Json record = good;
        record["passwordHash"] = json::toStd(stored);
        box().put(QStringLiteral("ana@example.com"), record);
        const quint64 before = passwordHash::argon2Runs();
        EXPECT_EQ(signIn(QStringLiteral("ana@example.com")), AuthResult::failure(kDamaged));
        EXPECT_EQ(passwordHash::argon2Runs(), before);
        EXPECT_FALSE(passwordHash::verify(stored, kPassword, kSalt));
    }
    // The key's own limits are held to the same bounds.
    Json record = good;
    // A memory limit in the data-key block beyond the accepted bound is refused the same way, also
    // before any hash runs.
    record["dataKey"]["memlimit"] = 4294967296LL;
    box().put(QStringLiteral("ana@example.com"), record);
    const quint64 before = passwordHash::argon2Runs();
    EXPECT_EQ(signIn(QStringLiteral("ana@example.com")), AuthResult::failure(kDamaged));
    EXPECT_EQ(passwordHash::argon2Runs(), before);
}

TEST_F(Accounts, AddressesWithHiddenCharactersOrTooLongAreRefusedAndOthersKeptInNfc) {
    // 250 letters plus @b.c make 254 characters, the longest address accepted; one more letter
    // brings the length message.
    const QString at254 = QString(250, QLatin1Char('a')) + QStringLiteral("@b.c");
    const QList<std::pair<QString, QString>> refused = {
        {QStringLiteral("ana\u0007@example.com"), kHidden}, // a control character
        {QStringLiteral("ana\u200b@example.com"), kHidden}, // zero-width space
        {QStringLiteral("ana@exa\u200dmple.com"), kHidden}, // zero-width joiner
        {QStringLiteral("ana@\u202eexample.com"), kHidden}, // right-to-left override
        {QStringLiteral("ana\u200f@example.com"), kHidden}, // right-to-left mark
        {QStringLiteral("ana@\u2066example.com"), kHidden}, // left-to-right isolate
        {QStringLiteral("\ufeffana@example.com"), kHidden}, // byte order mark
        {QStringLiteral("ana") + QChar(0xd800) + QStringLiteral("@example.com"), kHidden},
        {QLatin1Char('a') + at254, kLongEmail},
        {QString(100000, QLatin1Char('x')) + QStringLiteral("@a.b"), kLongEmail},
    };
    // Each address gets its own refusal message, and no record is written for any of them.
    for (const auto& [email, message] : refused) {
        SCOPED_TRACE(email.toStdString());
        EXPECT_EQ(registerAs(QStringLiteral("Ana"), email), AuthResult::failure(message));
    }
    EXPECT_TRUE(box().entries().isEmpty());
    ASSERT_TRUE(registerAs(QStringLiteral("Long"), at254).success());

    // "e" and a combining accent is stored as one "é"; either spelling signs in.
    await(auth->signOut());
    ASSERT_TRUE(
        registerAs(QStringLiteral("Rene"), QStringLiteral("rene\u0301@example.com")).success());
    // The address is stored in composed form, both in the account and as the record's key.
    EXPECT_EQ(auth->account()->email(), QStringLiteral("ren\u00e9@example.com"));
    EXPECT_TRUE(box().contains(QStringLiteral("ren\u00e9@example.com")));
    await(auth->signOut());
    // The composed capital matches after lower-casing, and the decomposed spelling matches after
    // composition. A new registration in composed form hits the existing record.
    EXPECT_TRUE(signIn(QStringLiteral("REN\u00c9@example.com")).success());
    await(auth->signOut());
    EXPECT_TRUE(signIn(QStringLiteral("rene\u0301@example.com")).success());
    EXPECT_EQ(registerAs(QStringLiteral("Again"), QStringLiteral("ren\u00e9@example.com")),
              AuthResult::failure(QStringLiteral("An account with this email already exists.")));
}

} // namespace
