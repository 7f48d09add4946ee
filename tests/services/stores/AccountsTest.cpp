#include "security/PasswordHash.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"

#include "FailingBoxStore.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "platform/SqliteBoxStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using testing_support::await;

namespace {

const QString kSalt = QStringLiteral("fifteen-chars!!");
const QString kPassword = QStringLiteral("correct horse");

// The accounts box of a store on disk, reopened as a restart would.
class Accounts : public testing::Test {
protected:
    void SetUp() override { reopen(); }

    void reopen() {
        auth.reset();
        accounts.reset();
        store = std::move(SqliteBoxStore::open(dir.path()).value());
        accounts = std::make_unique<HiveAccountStore>(store->box(QStringLiteral("accounts")));
        auth = std::make_unique<AuthService>(*accounts, kSalt);
    }

    AuthResult registerAs(const QString& name, const QString& email,
                          const QString& password = kPassword) {
        return await(auth->registerAccount(name, email, password, password));
    }
    AuthResult signIn(const QString& email, const QString& password = kPassword) {
        return await(auth->signIn(email, password));
    }
    Box box() const { return store->box(QStringLiteral("accounts")); }
    QString storedHash(const QString& key) const {
        return json::stringOr(*box().get(key), "passwordHash");
    }

    testing_support::TempDir dir;
    std::unique_ptr<SqliteBoxStore> store;
    std::unique_ptr<HiveAccountStore> accounts;
    std::unique_ptr<AuthService> auth;
};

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

    await(auth->signOut());
    EXPECT_FALSE(auth->account());
    EXPECT_FALSE(box().contains(HiveAccountStore::kActiveEmailKey));
    EXPECT_EQ(signIn(QStringLiteral("a@b.c"), QStringLiteral("1234567")),
              AuthResult::failure(QStringLiteral("Incorrect email or password.")));
    EXPECT_EQ(signIn(QStringLiteral("nobody@b.c")),
              AuthResult::failure(QStringLiteral("No account found for that email.")));
    EXPECT_TRUE(signIn(QStringLiteral("  a@b.c\t"), password).success());
    // The stored address, as entered, becomes the active one again.
    EXPECT_EQ(json::dump(*box().get(HiveAccountStore::kActiveEmailKey)), "\"A@B.C\"");
    EXPECT_EQ(auth->account()->email(), "A@B.C");
}

TEST_F(Accounts, TheSessionSurvivesARestartUntilSignOut) {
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
    EXPECT_NE(first, second);
    const QRegularExpression form(QStringLiteral("^u_[0-9a-f]{1,8}_[0-9a-f]{1,16}$"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(accounts->readAccounts().size(), 2);

    // FNV-1a of "a" is e40c292c; no leading zeros in either part.
    EXPECT_EQ(AuthService::newId(QStringLiteral("a"), 0x18f2b3c4d5e), "u_e40c292c_18f2b3c4d5e");
    EXPECT_EQ(AuthService::newId(QStringLiteral("a"), 0x5), "u_e40c292c_5");
    // The address as entered, not lower-cased.
    EXPECT_NE(AuthService::newId(QStringLiteral("A"), 1),
              AuthService::newId(QStringLiteral("a"), 1));
}

TEST_F(Accounts, AnOlderSha256HashSignsInOnceAndIsReplacedByArgon2id) {
    Account old(QStringLiteral("u_1_1"), QStringLiteral("Old"), QStringLiteral("Old@Example.com"),
                LocalDateTime::now());
    Json record{{"account", old.toMap()},
                {"passwordHash", json::toStd(passwordHash::legacy(kSalt, kPassword))}};
    box().put(QStringLiteral("old@example.com"), record);
    const QString legacy = storedHash(QStringLiteral("old@example.com"));
    ASSERT_TRUE(passwordHash::isLegacy(legacy));

    EXPECT_FALSE(
        signIn(QStringLiteral("old@example.com"), QStringLiteral("wrong password")).success());
    EXPECT_EQ(storedHash(QStringLiteral("old@example.com")), legacy);

    ASSERT_TRUE(signIn(QStringLiteral("old@example.com")).success());
    EXPECT_EQ(auth->account()->id(), "u_1_1");
    const QString upgraded = storedHash(QStringLiteral("old@example.com"));
    EXPECT_TRUE(upgraded.startsWith(QLatin1String("$argon2id$"))) << upgraded.toStdString();
    EXPECT_EQ(json::dump((*box().get(QStringLiteral("old@example.com")))["account"]),
              json::dump(old.toMap()));

    await(auth->signOut());
    EXPECT_TRUE(signIn(QStringLiteral("OLD@example.com")).success());
    EXPECT_FALSE(
        signIn(QStringLiteral("old@example.com"), QStringLiteral("wrong password")).success());

    // Checked against the configured salt: another salt does not match.
    box().put(
        QStringLiteral("salted@example.com"),
        Json{{"account", Account(QStringLiteral("u_2_2"), {}, {}, LocalDateTime::now()).toMap()},
             {"passwordHash",
              json::toStd(passwordHash::legacy(QStringLiteral("another-salt!!!"), kPassword))}});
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
    const QList<Case> cases = {
        {"text@x.io", "just text", "No account found for that email."},
        {"list@x.io", Json::array({1, 2}), "No account found for that email."},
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
        EXPECT_EQ(signIn(key), AuthResult::failure(QString::fromLatin1(c.message)));
        EXPECT_FALSE(auth->account());
        // Registering over it would lose what is stored there.
        EXPECT_FALSE(registerAs(QStringLiteral("New"), key).success());
        EXPECT_EQ(json::dump(*box().get(key)), json::dump(c.value));
    }
    EXPECT_TRUE(signIn(QStringLiteral("ana@example.com")).success());

    // A hash in neither form never matches, though the saved session still restores.
    Json unreadable = good;
    unreadable["passwordHash"] = "$argon2id$zz";
    box().put(QStringLiteral("ana@example.com"), unreadable);
    reopen();
    EXPECT_TRUE(auth->account());
    EXPECT_EQ(signIn(QStringLiteral("ana@example.com")),
              AuthResult::failure(QStringLiteral("Incorrect email or password.")));
}

TEST_F(Accounts, LongFieldsAndAnyUnicodeAreHandledAndNoPasswordIsLogged) {
    LogCapture log;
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
    EXPECT_EQ(signIn(huge + QStringLiteral("@a.b"), huge),
              AuthResult::failure(QStringLiteral("No account found for that email.")));
    EXPECT_FALSE(await(auth->registerAccount(QStringLiteral("Ana"), huge + QStringLiteral("@a.b"),
                                             huge, huge + QLatin1Char('y')))
                     .success());
    EXPECT_TRUE(registerAs(QStringLiteral("Big"), huge + QStringLiteral("@a.b"), huge).success());
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("p\u00e4ss")) || line.contains(huge))
            << line.toStdString();
}

TEST_F(Accounts, AFailedWriteReachesTheCallerAndSignsNobodyIn) {
    FailingBoxStore failing(std::move(store), 1);
    HiveAccountStore onFailing(failing.box(QStringLiteral("accounts")));
    AuthService service(onFailing, kSalt);
    EXPECT_THROW(await(service.registerAccount(QStringLiteral("Ana"), QStringLiteral("a@b.c"),
                                               kPassword, kPassword)),
                 BoxStoreError);
    EXPECT_FALSE(service.account());
}

} // namespace
