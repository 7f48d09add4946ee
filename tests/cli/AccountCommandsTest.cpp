// The local accounts from the command line, and every store command following the account
// that is signed in.
#include "CliFixture.h"

#include <QFile>

namespace {

using AccountCommandsTest = CliFixture;

// The trailing newline ends the one line the command reads from standard input and is not part of
// the password, while the inner space and the non-ASCII UTF-8 bytes are kept. The store files and
// the output are later searched for the "s3cret" part to show the password never appears in the
// clear.
const QByteArray kPassword = "s3cret \xc3\xa4 pass\n";

// One session is followed end to end: show while signed out, register (which also signs in), show,
// sign out, a refused sign-in, then a sign-in that returns the same account object.
TEST_F(AccountCommandsTest, RegisterSignOutAndSignInReadThePasswordFromStandardInput) {
    CliRun shown = cli({"account", "show", "--json"});
    EXPECT_EQ(shown.code, 0);
    // With nobody signed in, --json prints a JSON null rather than an empty object, and the exit
    // code is still 0.
    EXPECT_EQ(shown.out, "null\n");
    EXPECT_EQ(cli({"account", "show"}).out,
              "Nobody is signed in; vellaro-cli account sign-in or register signs in.\n");

    const CliRun registered =
        cli({"account", "register", "--name", " Ana Lima ", "--email", "Ana@Example.com", "--json"},
            kPassword);
    ASSERT_EQ(registered.code, 0) << registered.err.toStdString();
    // value_or(Json()) turns unreadable output into null, so the at() calls below throw and fail
    // the test instead of dereferencing an empty optional.
    const Json account = registered.json().value_or(Json());
    EXPECT_EQ(account.at("fullName"), "Ana Lima");
    EXPECT_EQ(account.at("email"), "Ana@Example.com");
    const QString id = json::toQ(account.at("id").get<std::string>());
    EXPECT_TRUE(id.startsWith("u_"));
    // show --json prints exactly the object that register printed.
    EXPECT_EQ(cli({"account", "show", "--json"}).json(), account);
    // The human form puts name and email on the first line, then the id under a padded "id" label.
    EXPECT_TRUE(cli({"account", "show"})
                    .out.startsWith("Signed in as Ana Lima <Ana@Example.com>\nid       " + id));

    // The password never reaches the store or the output in the clear.
    for (const QByteArray& bytes : storeFiles())
        EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_FALSE(registered.out.contains("s3cret"));

    // --help for sign-out exits 0; the real sign-out follows as a separate run.
    const CliRun out = cli({"account", "sign-out", "--help"});
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(cli({"account", "sign-out"}).code, 0);
    EXPECT_EQ(cli({"account", "show", "--json"}).out, "null\n");

    // The email is given in lower case while the account was registered with capitals, and the
    // password is wrong. The refusal is the generic sentence with exit code 1 and does not say
    // which field was wrong, and nobody is signed in afterwards.
    const CliRun wrong = cli({"account", "sign-in", "--email", "ana@example.com"}, "nope nope\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.err, "vellaro-cli: Incorrect email or password.\n");
    EXPECT_EQ(cli({"account", "show", "--json"}).out, "null\n");

    // A Windows line end is not part of the password.
    const CliRun signedIn = cli({"account", "sign-in", "--email", " ANA@example.com ", "--json"},
                                "s3cret \xc3\xa4 pass\r\n");
    // This succeeds with the email in a different case and padded with spaces, and with "\r\n"
    // instead of "\n". Email matching therefore ignores case and surrounding spaces, and the whole
    // CRLF is stripped from the password.
    ASSERT_EQ(signedIn.code, 0) << signedIn.err.toStdString();
    EXPECT_EQ(signedIn.json(), account);
}

// Each refusal exits non-zero, writes only the prefixed sentence to standard error and nothing to
// standard output, and leaves nobody signed in.
TEST_F(AccountCommandsTest, RefusalsSayWhyAndChangeNothing) {
    struct Case {
        QStringList args;
        QByteArray input;
        int code;
        QString message;
    };
    // Code 1 marks input the command rejects and code 2 an option the command does not take. "a@b"
    // fails the email check for lack of a dotted domain, "short" has 5 of the 8 characters needed,
    // empty input is not a line at all, and 5000 bytes pass the 4096-byte cap.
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
         "Incorrect email or password."},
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
    // None of the refused registrations created an account that got signed in.
    EXPECT_EQ(cli({"account", "show", "--json"}).out, "null\n");

    // A successful register here signs in as that account. The second register uses the same email
    // in other capitals and is refused, so the uniqueness check ignores case.
    ASSERT_EQ(cli({"account", "register", "--name", "Ana", "--email", "a@b.c"}, kPassword).code, 0);
    const CliRun again =
        cli({"account", "register", "--name", "Bo", "--email", "A@B.c"}, kPassword);
    EXPECT_EQ(again.err, "vellaro-cli: An account with this email already exists.\n");
}

// Profile and project commands use shared boxes while signed out and the account's own boxes while
// signed in; --user overrides that choice.
TEST_F(AccountCommandsTest, StoreCommandsUseTheSignedInAccountsBoxesUnlessUserSaysOtherwise) {
    // Signed out: the shared boxes.
    ASSERT_EQ(cli({"profile", "set", "--tone", "technical"}).code, 0);
    ASSERT_EQ(cli({"projects", "link", projectDir()}).code, 0);

    const CliRun ana =
        cli({"account", "register", "--name", "Ana", "--email", "ana@x.io", "--json"}, kPassword);
    ASSERT_EQ(ana.code, 0);
    const QString anaId = json::toQ(ana.json()->at("id").get<std::string>());
    // A fresh account starts with an empty profile and no projects, so it does not inherit the
    // shared boxes' data.
    EXPECT_EQ(cli({"profile", "show", "--json"}).out, "null\n");
    EXPECT_EQ(cli({"projects", "list", "--json"}).json(), Json::array());
    ASSERT_EQ(cli({"profile", "set", "--tone", "explained"}).code, 0);

    EXPECT_EQ(cli({"profile", "show", "--json"}).json()->at("tonePreference"), "explained");
    const auto store = openStore();
    // The account's boxes are the shared base name plus "_" plus its id. The shared "user_profile"
    // box still holds the "technical" tone set before registering.
    EXPECT_EQ(store->entries("user_profile_" + anaId).size(), 1); // sealed: no readable key
    EXPECT_EQ(store->box("user_profile").get(QStringLiteral("profile"))->at("tonePreference"),
              "technical");

    // --user "" picks the shared boxes; an id no account has is refused.
    EXPECT_EQ(cli({"profile", "show", "--json", "--user", ""}).json()->at("tonePreference"),
              "technical");
    // --user "" still sees the one project linked while signed out.
    EXPECT_EQ(cli({"projects", "list", "--json", "--user", ""}).json()->size(), 1u);
    const CliRun unknown = cli({"profile", "show", "--json", "--user", "u_other"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.err, "vellaro-cli: there is no account with the id u_other.\n");

    ASSERT_EQ(cli({"account", "sign-out"}).code, 0);
    // After signing out, commands fall back to the shared boxes again.
    EXPECT_EQ(cli({"profile", "show", "--json"}).json()->at("tonePreference"), "technical");
}

// Returns the id from a register --json run, or an empty string when the output is not an object.
// EXPECT is used because ASSERT cannot return a value from a non-void function, so a failed run is
// recorded and the test goes on.
QString registered(const CliRun& run) {
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    const auto json = run.json();
    return json && json->is_object() ? json::toQ(json->value("id", "")) : QString();
}

// Missing or unreadable output gives an empty list, and an entry without "roughPrompt" contributes
// an empty string.
QStringList roughPrompts(const CliRun& run) {
    QStringList prompts;
    for (const Json& entry : run.json().value_or(Json::array()))
        prompts << json::toQ(entry.value("roughPrompt", ""));
    return prompts;
}

TEST_F(AccountCommandsTest, AnAccountsDataIsSealedAndAnotherAccountNeedsItsPassword) {
    const QString ana = registered(
        cli({"account", "register", "--name", "Ana", "--email", "ana@x.io", "--json"}, kPassword));
    // analyze refuses to run without a stored profile, so one is stored first.
    storeProfile();
    ASSERT_EQ(
        cli({"analyze", "--mock", "--project", projectDir(), "speed up the zeppelin cart"}).code,
        0);
    // Signed in, the live session opens the account's data without a password.
    EXPECT_EQ(roughPrompts(cli({"history", "--json"})), QStringList{"speed up the zeppelin cart"});

    // The file holds neither the request nor the project's path.
    const auto files = storeFiles();
    // Every store file is searched for the request's words and the project path's bytes.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        EXPECT_FALSE(it.value().contains("zeppelin")) << it.key().toStdString();
        EXPECT_FALSE(it.value().contains(projectDir().toUtf8())) << it.key().toStdString();
    }

    // Registering Bo signs in as Bo, so from here on Ana is no longer the session's account.
    const QString bo = registered(cli(
        {"account", "register", "--name", "Bo", "--email", "bo@x.io", "--json"}, "bo-password\n"));
    ASSERT_NE(bo, ana);
    const QString refusal = "vellaro-cli: --user " + ana +
                            " is not the account signed in here: give its password on standard "
                            "input.\n";
    const QString exported = home.file(QStringLiteral("export.json"));
    // The loop runs twice. The first pass is signed in as Bo, and the second pass is signed out.
    // Both must refuse Ana's data when no password is given.
    for (const bool signedOut : {false, true}) {
        SCOPED_TRACE(signedOut ? "signed out" : "signed in as another account");
        if (signedOut) {
            ASSERT_EQ(cli({"account", "sign-out"}).code, 0);
        }
        // The commands read, export and write (config set). Each is refused with the same sentence
        // and exit code 1, and nothing is printed to standard output.
        for (const QStringList& args :
             {QStringList{"history", "--json"}, QStringList{"history", "--export", exported},
              QStringList{"projects", "list", "--json"}, QStringList{"profile", "show", "--json"},
              QStringList{"config", "set", "screenPictures", "declined"}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            // No standard input is given, so no password reaches the command.
            const CliRun refused = cli(args + QStringList{"--user", ana});
            EXPECT_EQ(refused.code, 1);
            EXPECT_EQ(refused.err, refusal);
            EXPECT_EQ(refused.out, "");
        }
        // The refused export did not create the file.
        EXPECT_FALSE(QFile::exists(exported));
        // Another account's password for Ana's id gets the generic sign-in refusal.
        const CliRun wrong = cli({"history", "--json", "--user", ana}, "bo-password\n");
        EXPECT_EQ(wrong.err, "vellaro-cli: Incorrect email or password.\n");
        EXPECT_EQ(wrong.out, "");

        // With the account's password on standard input it works.
        EXPECT_EQ(roughPrompts(cli({"history", "--json", "--user", ana}, kPassword)),
                  QStringList{"speed up the zeppelin cart"});
        EXPECT_EQ(cli({"projects", "list", "--json", "--user", ana}, kPassword).json()->size(), 1u);
    }
    // The shared history is empty because Ana's analysis was stored only in her own boxes.
    EXPECT_EQ(cli({"history", "--json", "--user", ""}).json(), Json::array());
    const CliRun exportedRun = cli({"history", "--export", exported, "--user", ana}, kPassword);
    EXPECT_EQ(exportedRun.code, 0) << exportedRun.err.toStdString();
    EXPECT_TRUE(QFile::exists(exported));
}

TEST_F(AccountCommandsTest, DataOfAnAccountFromBeforeIsSealedAtItsNextSignIn) {
    const QString ana = registered(
        cli({"account", "register", "--name", "Ana", "--email", "ana@x.io", "--json"}, kPassword));
    // Signing out first makes the analysis below land in the shared boxes. The block then moves
    // those entries under Ana's id to rebuild the older layout.
    ASSERT_EQ(cli({"account", "sign-out"}).code, 0);
    // What an earlier version left: the requests and the project in the clear in the account's
    // boxes, a record without a data key, and the session restored from "_activeEmail".
    storeProfile();
    ASSERT_EQ(cli({"analyze", "--mock", "--project", projectDir(), "tidy the quokka forms"}).code,
              0);
    {
        const auto store = openStore();
        // For each box name, the shared entries are copied into the account's suffixed box and the
        // shared box is emptied.
        for (const char* base :
             {"user_profile", "project_contexts", "prompt_history", "app_settings", "sync_outbox",
              "notifications", "favorites", "template_bindings"}) {
            const QString shared = QString::fromLatin1(base);
            store->rewrite(shared + "_" + ana, store->entries(shared));
            store->clear(shared);
        }
        // The record exists because register created it. Removing "dataKey" and setting
        // "_activeEmail" makes a session that names Ana but holds no key to her data.
        Json record = *store->get(QStringLiteral("accounts"), QStringLiteral("ana@x.io"));
        record.erase("dataKey");
        store->put(QStringLiteral("accounts"), QStringLiteral("ana@x.io"), record);
        store->put(QStringLiteral("accounts"), QStringLiteral("_activeEmail"), "ana@x.io");
    }
    // The restored session cannot open the data without the password, so even a read exits 1 with
    // a hint to sign in again.
    const CliRun locked = cli({"history", "--json"});
    EXPECT_EQ(locked.code, 1);
    EXPECT_EQ(locked.err, "vellaro-cli: the signed-in account's data opens only with its "
                          "password here; sign in again with vellaro-cli account sign-in.\n");

    // Signing in with the password opens the old data: history, project and profile read back.
    // Afterwards no store file holds the request's words in the clear.
    ASSERT_EQ(cli({"account", "sign-in", "--email", "ana@x.io"}, kPassword).code, 0);
    EXPECT_EQ(roughPrompts(cli({"history", "--json"})), QStringList{"tidy the quokka forms"});
    EXPECT_EQ(cli({"projects", "list", "--json"}).json()->size(), 1u);
    EXPECT_EQ(cli({"profile", "show", "--json"}).json()->at("tonePreference"), "technical");
    const auto files = storeFiles();
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        EXPECT_FALSE(it.value().contains("quokka")) << it.key().toStdString();
}

} // namespace
