// What vellaro-cli prints comes partly from outside: file and folder names, typed names and
// tools, the model's answers. A control character among them would drive the terminal (colour,
// title, clearing), a bidirectional override would reorder what is read; both are shown escaped,
// in the human text and the messages alike, while --json and the exact outputs stay lossless.
#include "CliFixture.h"

#include <QDir>
#include <QProcess>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using TerminalSafetyTest = CliFixture;

// The characters a terminal acts on, or reorders text by; line feeds and tabs are layout.
QString rawControls(const QString& text) {
    QString found;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7F && c <= 0x9F) ||
            (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            found += QStringLiteral("U+%1 ").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    return found;
}

void expectShownSafely(const CliRun& run, const QStringList& escapes) {
    EXPECT_EQ(rawControls(run.out), QString()) << run.out.toStdString();
    EXPECT_EQ(rawControls(run.err), QString()) << run.err.toStdString();
    for (const QString& escape : escapes)
        EXPECT_TRUE(run.out.contains(escape) || run.err.contains(escape))
            << escape.toStdString() << " in:\n"
            << run.out.toStdString() << run.err.toStdString();
}

const QString kColour = QStringLiteral("esc\x1b[31mred");
const QString kReversed = QStringLiteral("invoice\u202Egpj");

TEST_F(TerminalSafetyTest, NamesFromDiskAreShownEscaped) {
    home.write(QStringLiteral("shop/src/") + kColour + QStringLiteral(".ts"), "export {}\n");
    home.write(QStringLiteral("shop/src/") + kReversed + QStringLiteral(".ts"), "export {}\n");
    const QStringList escapes{QStringLiteral("src/esc\\x1b[31mred.ts"),
                              QStringLiteral("src/invoice\\u202egpj.ts")};
    expectShownSafely(cli({"snapshot", projectDir()}), escapes);
    expectShownSafely(cli({"audit", projectDir()}), {});
    expectShownSafely(cli({"intelligence", projectDir()}), {});

    // JSON keeps every name whole: C0 controls as the encoder writes them, the rest as \u.
    const CliRun json = cli({"snapshot", projectDir(), "--json"});
    EXPECT_EQ(rawControls(json.out), QString());
    EXPECT_TRUE(json.out.contains(QStringLiteral("invoice\\u202egpj"))) << json.out.toStdString();
    const QStringList names = json::stringList(json.json().value_or(Json::object()), "fileNames");
    EXPECT_TRUE(names.contains(QStringLiteral("src/") + kColour + QStringLiteral(".ts")));
    EXPECT_TRUE(names.contains(QStringLiteral("src/") + kReversed + QStringLiteral(".ts")));

    // A linked folder's name and path, and a project found on this machine.
    const QString odd = home.file(QStringLiteral("code/") + kColour + kReversed);
    home.write(QStringLiteral("code/") + kColour + kReversed + QStringLiteral("/.claude/x"), "");
    home.write(QStringLiteral("code/") + kColour + kReversed + QStringLiteral("/package.json"),
               "{}");
    const QStringList folderEscapes{QStringLiteral("esc\\x1b[31mredinvoice\\u202egpj")};
    expectShownSafely(cli({"projects", "link", odd}), folderEscapes);
    expectShownSafely(cli({"projects", "list"}), folderEscapes);
    expectShownSafely(cli({"discover"}), folderEscapes);
    expectShownSafely(cli({"projects", "sync"}), folderEscapes);
}

TEST_F(TerminalSafetyTest, TypedTextAndAnswersAreShownEscaped) {
    storeProfile();
    const CliRun tools = cli({"profile", "set", "--tools", "Cursor,Evil\x1b]0;owned\x07"});
    expectShownSafely(tools, {QStringLiteral("Evil\\x1b]0;owned\\x07")});
    expectShownSafely(cli({"profile", "show"}), {QStringLiteral("Evil\\x1b]0;owned\\x07")});

    const QString request = QStringLiteral("make the pay button \u202Eeulb\u202C\x1b[8m");
    expectShownSafely(cli({"analyze", "--mock", "--project", projectDir(), request}),
                      {QStringLiteral("\\u202eeulb\\u202c\\x1b[8m")});
    expectShownSafely(cli({"history"}), {QStringLiteral("\\u202eeulb\\u202c\\x1b[8m")});
    const CliRun history = cli({"history", "--json"});
    EXPECT_EQ(rawControls(history.out), QString());
    EXPECT_EQ(json::toQ(history.json().value_or(Json::array()).at(0).value("roughPrompt", "")),
              request);

    // The model's answer, on standard output and beside it.
    useGemini();
    Json answer = Json::object();
    answer["improved_prompt"] = "In @app/page.tsx, fix\x1b[2J the button.\nThen test it.";
    answer["issues"] = Json::array({"app/page.tsx \u2066hides\u2069 errors"});
    answer["clarifying_question"] = "Which\x7f button?";
    gemini.enqueueAnswer(QString::fromStdString(json::dumpStd(answer)));
    const CliRun drafted = cli({"analyze", "--project", projectDir(), "fix the button"});
    EXPECT_EQ(drafted.code, 0) << drafted.err.toStdString();
    expectShownSafely(drafted, {QStringLiteral("fix\\x1b[2J the button.\nThen test it.\n"),
                                QStringLiteral("\\u2066hides\\u2069"),
                                QStringLiteral("Which\\x7f button?")});
}

TEST_F(TerminalSafetyTest, MessagesThatQuoteTheCommandLineShowItEscaped) {
    const QString typed = QStringLiteral("x\x1b[2J\u202E");
    for (const QStringList& args :
         {QStringList{"snapshot", home.file(typed)}, QStringList{typed},
          QStringList{"analyze", "--effort", typed, "go"}, QStringList{"config", "set", typed, "1"},
          QStringList{"config", "set", "geminiModel", typed},
          QStringList{"config", "set", "screenPictures", typed},
          QStringList{"analyze", "--screen", home.file(typed), "go"}, QStringList{"--" + typed},
          QStringList{"profile", "--" + typed}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = cli(args);
        EXPECT_NE(run.code, 0);
        expectShownSafely(run, {QStringLiteral("x\\x1b[2J\\u202e")});
    }
}

// The exact outputs (a redacted text, the combined project text, the request of a dry run)
// are for programs: exact into a pipe, shown safely when they land on a terminal.
TEST_F(TerminalSafetyTest, ExactOutputsAreExactIntoAPipeAndSafeAtATerminal) {
    const QString file = home.write(QStringLiteral("note.txt"), "colour \x1b[31mred\n\tnext\n");
    const CliRun piped = cli({"redact", file});
    EXPECT_EQ(piped.out, "colour \x1b[31mred\n\tnext\n");

    // The same command with its standard output on a pseudo-terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QByteArray slavePath = ::ptsname(master);
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setChildProcessModifier([slavePath] {
        const int slave = ::open(slavePath.constData(), O_RDWR | O_NOCTTY);
        if (slave < 0 || ::dup2(slave, STDOUT_FILENO) < 0)
            ::_exit(121);
    });
    process.start(QStringLiteral(VELLARO_CLI_PATH), {"redact", file});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QByteArray shown;
    const int flags = ::fcntl(master, F_GETFL);
    ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    ::close(master);
    shown.replace("\r\n", "\n"); // the terminal's own line ends
    EXPECT_EQ(shown, "colour \\x1b[31mred\n\tnext\n");
}

} // namespace
