// The local accounts from the command line, and every store command following the account
// that is signed in.
#include "CliFixture.h"

namespace {

using AccountCommandsTest = CliFixture;

const QByteArray kPassword = "s3cret \xc3\xa4 pass\n";

TEST_F(AccountCommandsTest, RegisterSignOutAndSignInReadThePasswordFromStandardInput) {
    CliRun shown = cli({"account", "show", "--json"});
    EXPECT_EQ(shown.code, 0);
    EXPECT_EQ(shown.out, "null\n");
    EXPECT_EQ(cli({"account", "show"}).out,
              "Nobody is signed in; vellaro-cli account sign-in or register signs in.\n");

    const CliRun registered =
        cli({"account", "register", "--name", " Ana Lima ", "--email", "Ana@Example.com", "--json"},
            kPassword);
    ASSERT_EQ(registered.code, 0) << registered.err.toStdString();
    const Json account = registered.json().value_or(Json());
    EXPECT_EQ(account.at("fullName"), "Ana Lima");
    EXPECT_EQ(account.at("email"), "Ana@Example.com");
    const QString id = json::toQ(account.at("id").get<std::string>());
    EXPECT_TRUE(id.startsWith("u_"));
    EXPECT_EQ(cli({"account", "show", "--json"}).json(), account);
    EXPECT_TRUE(cli({"account", "show"})
                    .out.startsWith("Signed in as Ana Lima <Ana@Example.com>\nid       " + id));

    // The password never reaches the store or the output in the clear.
    for (const QByteArray& bytes : storeFiles())
        EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_FALSE(registered.out.contains("s3cret"));

    const CliRun out = cli({"account", "sign-out", "--help"});
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(cli({"account", "sign-out"}).code, 0);
    EXPECT_EQ(cli({"account", "show", "--json"}).out, "null\n");

    const CliRun wrong = cli({"account", "sign-in", "--email", "ana@example.com"}, "nope nope\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.err, "vellaro-cli: Incorrect email or password.\n");
    EXPECT_EQ(cli({"account", "show", "--json"}).out, "null\n");

    // A Windows line end is not part of the password.
    const CliRun signedIn = cli({"account", "sign-in", "--email", " ANA@example.com ", "--json"},
                                "s3cret \xc3\xa4 pass\r\n");
    ASSERT_EQ(signedIn.code, 0) << signedIn.err.toStdString();
    EXPECT_EQ(signedIn.json(), account);
}

TEST_F(AccountCommandsTest, RefusalsSayWhyAndChangeNothing) {
    struct Case {
        QStringList args;
        QByteArray input;
        int code;
        QString message;
    };
    const QList<Case> cases = {
        {{"account", "register", "--email", "a@b.c"}, kPassword, 1, "Enter your full name."},
        {{"account", "register", "--name", "Ana", "--email", "a@b"},
         kPassword,
         1,
         "Enter a valid email address."},
        {{"account", "register", "--name", "Ana", "--email", "a@b.c"},
         "short\n",
         1,
         "Password must be at least 8 characters."},
        {{"account", "register", "--name", "Ana", "--email", "a@b.c"},
         "",
         1,
         "give the password on standard input, on one line."},
        {{"account", "register", "--name", "Ana", "--email", "a@b.c"},
         QByteArray(5000, 'p'),
         1,
         "the password on standard input is longer than 4096 bytes."},
        {{"account", "sign-in", "--email", "nobody@b.c"},
         kPassword,
         1,
         "No account found for that email."},
        {{"account", "sign-in", "--email", "a@b.c", "--password", "x"},
         kPassword,
         2,
         "account sign-in does not take --password; it takes --email, --json or --help."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = cli(c.args, c.input);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err, "vellaro-cli: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(cli({"account", "show", "--json"}).out, "null\n");

    ASSERT_EQ(cli({"account", "register", "--name", "Ana", "--email", "a@b.c"}, kPassword).code, 0);
    const CliRun again =
        cli({"account", "register", "--name", "Bo", "--email", "A@B.c"}, kPassword);
    EXPECT_EQ(again.err, "vellaro-cli: An account with this email already exists.\n");
}

TEST_F(AccountCommandsTest, StoreCommandsUseTheSignedInAccountsBoxesUnlessUserSaysOtherwise) {
    // Signed out: the shared boxes.
    ASSERT_EQ(cli({"profile", "set", "--tone", "technical"}).code, 0);
    ASSERT_EQ(cli({"projects", "link", projectDir()}).code, 0);

    const CliRun ana =
        cli({"account", "register", "--name", "Ana", "--email", "ana@x.io", "--json"}, kPassword);
    ASSERT_EQ(ana.code, 0);
    const QString anaId = json::toQ(ana.json()->at("id").get<std::string>());
    EXPECT_EQ(cli({"profile", "show", "--json"}).out, "null\n");
    EXPECT_EQ(cli({"projects", "list", "--json"}).json(), Json::array());
    ASSERT_EQ(cli({"profile", "set", "--tone", "explained"}).code, 0);

    const auto store = openStore();
    EXPECT_EQ(
        store->box("user_profile_" + anaId).get(QStringLiteral("profile"))->at("tonePreference"),
        "explained");
    EXPECT_EQ(store->box("user_profile").get(QStringLiteral("profile"))->at("tonePreference"),
              "technical");

    // --user still picks any account's boxes, the empty one the shared boxes.
    EXPECT_EQ(cli({"profile", "show", "--json", "--user", ""}).json()->at("tonePreference"),
              "technical");
    EXPECT_EQ(cli({"projects", "list", "--json", "--user", ""}).json()->size(), 1u);
    EXPECT_EQ(cli({"profile", "show", "--json", "--user", "u_other"}).out, "null\n");

    ASSERT_EQ(cli({"account", "sign-out"}).code, 0);
    EXPECT_EQ(cli({"profile", "show", "--json"}).json()->at("tonePreference"), "technical");
}

} // namespace
