// vellaro-cli run as a user runs it: separate processes over one data directory, fake servers
// on 127.0.0.1 counting what reaches them, keys on standard input and a store it cannot write.
#include "models/ProjectContext.h"
#include "platform/SqliteBoxStore.h"
#include "services/projects/ProjectContextService.h"

#include "FakeAzureServer.h"
#include "FakeGeminiServer.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::FakeAzureServer;
using testing_support::FakeGeminiServer;
using testing_support::TempDir;
using testing_support::waitUntil;

namespace {

// The user id the read-only store test switches to when the test itself runs as root.
constexpr uid_t kNobody = 65534;

// Each test gets fresh fake servers, a small project and an environment that keeps the command's
// home, config and data inside one temporary directory.
class CliSafetyTest : public testing::Test {
protected:
    void SetUp() override {
        // The servers start before the environment is built, since their base URL and endpoint go
        // into it.
        ASSERT_TRUE(gemini.start());
        ASSERT_TRUE(azure.start());
        project = dir.path() + QStringLiteral("/shop");
        dir.write(QStringLiteral("shop/package.json"), R"({"dependencies":{"next":"14.1.0"}})");
        dir.write(QStringLiteral("shop/app/page.tsx"), "export default function Page() {}\n");
        // The environment starts from the real one so the child still finds system paths. It then
        // overrides every location and service setting the command reads.
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("config")));
        env.insert(QStringLiteral("VELLARO_DATA_DIR"), dataDir());
        env.insert(QStringLiteral("VELLARO_GEMINI_API_KEY"), QStringLiteral("gemini-key"));
        env.insert(QStringLiteral("VELLARO_GEMINI_BASE_URL"), gemini.baseUrl());
        env.insert(QStringLiteral("VELLARO_AZURE_OPENAI_ENDPOINT"), azure.endpoint());
        env.insert(QStringLiteral("VELLARO_AZURE_OPENAI_API_KEY"), QStringLiteral("azure-key"));
    }

    QString dataDir() const { return dir.file(QStringLiteral("data")); }

    // Starts vellaro-cli; the fake servers are served while the test waits for it.
    std::unique_ptr<QProcess> launch(const QStringList& args, uid_t asUser = 0) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        // For a non-zero user, the child changes group before user, while it still has the right
        // to do so. If either call fails it exits with 121 instead of running with the parent's
        // ids.
        if (asUser != 0)
            p->setChildProcessModifier([asUser] {
                if (::setgid(asUser) != 0 || ::setuid(asUser) != 0)
                    ::_exit(121);
            });
        p->start(QStringLiteral(VELLARO_CLI_PATH), args);
        return p;
    }
    struct Run {
        int code;
        QString out;
        QString err;
    };
    Run finish(QProcess& p) {
        // The wait lasts up to sixty seconds. A crash or kill reports -1, which never matches an
        // expected exit code, and output is read only after the process has stopped.
        EXPECT_TRUE(
            waitUntil([&] { return p.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    Run run(const QStringList& args, const QByteArray& input = {}, uid_t asUser = 0) {
        auto p = launch(args, asUser);
        // A null array means no input is sent. Otherwise the input is written and the channel is
        // closed, so a command reading standard input sees end of file and can finish.
        if (!input.isNull()) {
            p->write(input);
            p->closeWriteChannel();
        }
        return finish(*p);
    }
    Run setProfile(uid_t asUser = 0) {
        // Tests that analyze, or that later lock the store, set a profile first and require it to
        // succeed.
        return run({QStringLiteral("profile"), QStringLiteral("set"), QStringLiteral("--tone"),
                    QStringLiteral("technical")},
                   {}, asUser);
    }

    TempDir dir;
    QString project;
    FakeGeminiServer gemini;
    FakeAzureServer azure;
    QProcessEnvironment env;
};

TEST_F(CliSafetyTest, MockAnalysisSendsNothingEvenWithBothServicesConfigured) {
    // Mock mode comes from both the environment and the flag. Neither fake server receives a
    // request even though both are configured, and the reply still echoes the prompt's word.
    env.insert(QStringLiteral("VELLARO_MOCK_MODE"), QStringLiteral("1"));
    ASSERT_EQ(setProfile().code, 0);
    const Run r = run({QStringLiteral("analyze"), project, QStringLiteral("add a spinner"),
                       QStringLiteral("--mock")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("spinner")));
    EXPECT_EQ(gemini.http.requests().size(), 0);
    EXPECT_EQ(azure.http.requests().size(), 0);
}

TEST_F(CliSafetyTest, TenConcurrentAnalysesOfOneProjectAreAllCounted) {
    ASSERT_EQ(setProfile().code, 0);
    std::vector<std::unique_ptr<QProcess>> runs;
    // All ten processes start before any is awaited, so they write to the data directory at the
    // same time. A total of ten read back afterwards shows that no increment was lost between
    // them.
    for (int i = 0; i < 10; ++i)
        runs.push_back(
            launch({QStringLiteral("analyze"), project,
                    QStringLiteral("add a spinner, take %1").arg(i), QStringLiteral("--mock")}));
    for (auto& p : runs) {
        const Run r = finish(*p);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
    auto store = std::move(SqliteBoxStore::open(dataDir()).value());
    ProjectContextService projects(store->box(QStringLiteral("project_contexts")));
    const auto record = projects.get(project);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->totalAnalysesCount(), 10);
}

TEST_F(CliSafetyTest, AKeyIsReadFromStandardInputAndABadTimeoutIsRefused) {
    // The "-" value makes the key come from standard input. It lands in the config file and is not
    // echoed to standard output.
    const Run set = run({QStringLiteral("config"), QStringLiteral("set"),
                         QStringLiteral("geminiApiKey"), QStringLiteral("-")},
                        "AIzaFromStdin-0123456789\n");
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    QFile file(dir.file(QStringLiteral("config/vellaro/config.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"geminiApiKey\": \"AIzaFromStdin-0123456789\""));
    EXPECT_FALSE(set.out.contains(QStringLiteral("AIzaFromStdin")));

    // The accepted range is 1000 to 600000. Here 999 and 600001 sit just outside it, 2147483647 is
    // the int maximum, -5 is negative and "soon" is no number, and each is refused with exit 1 and
    // the range in the message. The lower bound 1000 is accepted.
    for (const char* value : {"999", "600001", "2147483647", "-5", "soon"}) {
        SCOPED_TRACE(value);
        const Run r = run({QStringLiteral("config"), QStringLiteral("set"),
                           QStringLiteral("generationTimeoutMs"), QString::fromLatin1(value)});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("from 1000 to 600000")));
    }
    EXPECT_EQ(run({QStringLiteral("config"), QStringLiteral("set"),
                   QStringLiteral("generationTimeoutMs"), QStringLiteral("1000")})
                  .code,
              0);
}

// Every command that writes, over a vellaro.db the user cannot write: one sentence naming the
// data store and the cause, exit 1, never an abort.
TEST_F(CliSafetyTest, AReadOnlyStoreEndsEachWritingCommandWithOneSentence) {
    ASSERT_EQ(setProfile().code, 0);
    ASSERT_EQ(run({QStringLiteral("projects"), QStringLiteral("link"), project}).code, 0);
    // Root writes any file; the commands then run as an ordinary user who owns a read-only db.
    const uid_t user = ::geteuid() == 0 ? kNobody : 0;
    QDirIterator files(dataDir(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    if (user != 0) {
        ASSERT_EQ(::chown(QFile::encodeName(dataDir()).constData(), user, user), 0);
        while (files.hasNext())
            ASSERT_EQ(::chown(QFile::encodeName(files.next()).constData(), user, user), 0);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    }
    const QString db = dataDir() + QStringLiteral("/vellaro.db");
    // Only the database file becomes read-only, owner read and nothing else; the data directory
    // itself stays writable.
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0400), 0);

    // Each command writes to the store: analyze records an analysis, link records a project, and
    // profile set stores a tone.
    const QList<QStringList> commands = {
        {QStringLiteral("analyze"), project, QStringLiteral("add a spinner"),
         QStringLiteral("--mock")},
        {QStringLiteral("projects"), QStringLiteral("link"), dir.path()},
        {QStringLiteral("profile"), QStringLiteral("set"), QStringLiteral("--tone"),
         QStringLiteral("explained")},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        const Run r = run(command, {}, user);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        // No "terminate" text means the process ended through its own error path, not an abort.
        EXPECT_FALSE(r.err.contains(QStringLiteral("terminate")));
        // What the user reads: one sentence (diagnostic lines start with their "[area]").
        QStringList said;
        // Lines starting with "[" are diagnostics. Every other line is what the user reads, and
        // exactly one must remain, naming the database path and either a read-only or an open
        // failure.
        for (const QString& line : r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1Char('[')))
                said << line;
        ASSERT_EQ(said.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(said.first().contains(db)) << r.err.toStdString();
        EXPECT_TRUE(said.first().contains(QStringLiteral("readonly")) ||
                    said.first().contains(QStringLiteral("unable to open")))
            << r.err.toStdString();
    }
}

} // namespace
