#include "platform/SingleInstance.h"

#include "MapEnvironment.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testing_support::TempDir;
using testing_support::waitUntil;

namespace {

const QStringList kRequests = {QStringLiteral("toggle"), QStringLiteral("activate")};

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// What an instance killed before it could clean up leaves behind: a socket file that nobody
// listens on.
void leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

// Instances over a runtime directory of the test's own; the fallback root is the test's too.
class SingleInstanceTest : public testing::Test {
protected:
    SingleInstanceTest() { env.values[QStringLiteral("XDG_RUNTIME_DIR")] = runtime.path(); }

    std::unique_ptr<SingleInstance> make() {
        auto instance =
            std::make_unique<SingleInstance>(env, kRequests, runtime.file(QStringLiteral("tmp")));
        QObject::connect(instance.get(), &SingleInstance::messageReceived,
                         [this](const QString& request) { received.append(request); });
        return instance;
    }

    // Starts the holder process (or a shell that becomes it) and waits until it is the primary.
    static void startHolder(QProcess& holder, const QProcessEnvironment& processEnv,
                            const QString& program, const QStringList& arguments) {
        holder.setProcessEnvironment(processEnv);
        holder.start(program, arguments);
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(holder.waitForReadyRead(30000));
        ASSERT_EQ(holder.readLine().trimmed(), "primary");
    }
    // A start here finds the holder the primary and hands it a toggle; returns that start.
    std::unique_ptr<SingleInstance> handOverTo(QProcess& holder) {
        auto here = make();
        EXPECT_FALSE(here->tryBecomePrimary());
        EXPECT_TRUE(here->send(QStringLiteral("toggle")));
        EXPECT_TRUE(holder.waitForReadyRead(30000));
        EXPECT_EQ(holder.readLine().trimmed(), "toggle");
        return here;
    }

    QString directory() const { return runtime.file(QStringLiteral("vellaro")); }
    QString socketPath() const { return runtime.file(QStringLiteral("vellaro/instance.sock")); }

    TempDir runtime;
    MapEnvironment env;
    QStringList received;
};

TEST_F(SingleInstanceTest, FirstStartIsPrimaryAndLaterStartsHandOverTheirRequests) {
    auto first = make();
    EXPECT_EQ(first->socketPath(), socketPath());
    ASSERT_TRUE(first->tryBecomePrimary());
    EXPECT_TRUE(first->isListening());
    EXPECT_EQ(modeOf(directory()), 0700u);

    auto second = make();
    EXPECT_FALSE(second->tryBecomePrimary());
    EXPECT_FALSE(second->isListening());
    EXPECT_TRUE(second->send(QStringLiteral("toggle")));
    EXPECT_TRUE(second->send(QStringLiteral("activate")));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, QStringList({QStringLiteral("toggle"), QStringLiteral("activate")}));

    // A primary that ends cleanly takes its socket along: the next start is primary at once,
    // and a request with nobody to take it fails.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    EXPECT_FALSE(second->send(QStringLiteral("toggle")));
    auto third = make();
    EXPECT_TRUE(third->tryBecomePrimary());
    EXPECT_TRUE(third->isListening());
}

TEST_F(SingleInstanceTest, RequestsThatCannotBeOneLineAreNotSent) {
    auto primary = make();
    ASSERT_TRUE(primary->tryBecomePrimary());
    auto later = make();
    for (const QString& bad : {QString(), QStringLiteral("toggle\nactivate"),
                               QString(SingleInstance::kMaxRequestBytes, QLatin1Char('t'))})
        EXPECT_FALSE(later->send(bad)) << bad.size();
    testing_support::drainEvents();
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(SingleInstanceTest, WhateverIsLeftAtTheSocketPathMakesWayForANewPrimary) {
    const struct {
        const char* name;
        std::function<void(const QString& path)> leave;
    } leftovers[] = {
        {"stale socket", leaveStaleSocket},
        {"regular file",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("not a socket\n");
         }},
        {"directory",
         [](const QString& path) {
             ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
             QFile f(path + QStringLiteral("/inner/file"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"dangling symbolic link",
         [](const QString& path) {
             ASSERT_TRUE(QFile::link(path + QStringLiteral(".gone"), path));
         }},
    };
    for (const auto& leftover : leftovers) {
        SCOPED_TRACE(leftover.name);
        ASSERT_TRUE(QDir().mkpath(directory()));
        ASSERT_TRUE(QFile::setPermissions(directory(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        leftover.leave(socketPath());

        auto primary = make();
        EXPECT_TRUE(primary->tryBecomePrimary());
        ASSERT_TRUE(primary->isListening());
        EXPECT_TRUE(make()->send(QStringLiteral("activate")));
        ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
        EXPECT_EQ(received.first(), "activate");
        received.clear();
        primary.reset();
        ASSERT_TRUE(QDir(directory()).removeRecursively());
    }
}

TEST_F(SingleInstanceTest, APrimaryKilledOutrightLeavesNothingInTheWay) {
    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    processEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(
        startHolder(holder, processEnv, QStringLiteral(INSTANCE_HOLDER_PATH), {}));

    // The other process is the primary and gets the request.
    auto here = handOverTo(holder);

    ::kill(pid_t(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(30000));
    ASSERT_TRUE(QFileInfo::exists(socketPath())) << "the killed primary left no socket";

    EXPECT_FALSE(here->send(QStringLiteral("toggle")));
    auto next = make();
    EXPECT_TRUE(next->tryBecomePrimary());
    ASSERT_TRUE(next->isListening());
    EXPECT_TRUE(make()->send(QStringLiteral("toggle")));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
}

TEST_F(SingleInstanceTest, TheDirectoryIsMadePrivateWhateverTheUmask) {
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        auto primary = make();
        const bool primaryStarted = primary->tryBecomePrimary();
        ::umask(previous);
        EXPECT_TRUE(primaryStarted);
        EXPECT_TRUE(primary->isListening());
        EXPECT_EQ(modeOf(directory()), 0700u);
        primary.reset();
        ASSERT_TRUE(QDir(directory()).removeRecursively());
    }
}

// Someone who made the directory first (open to others, a link to a directory of theirs,
// another user's) cannot make later starts a second instance: the directory is passed over,
// left as it is, and every start finds the instance in the next one.
TEST_F(SingleInstanceTest, ASquattedDirectoryIsPassedOverAndTheInstanceStillFound) {
    const auto privateDirectory = [](const QString& dir, mode_t mode) {
        const QByteArray path = QFile::encodeName(dir);
        return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), mode) == 0;
    };
    const QString elsewhere = runtime.file(QStringLiteral("elsewhere"));
    const struct {
        const char* name;
        bool onlyAsRoot; // only root can hand a directory to someone else
        std::function<bool(const QString& dir)> prepare;
    } squats[] = {
        {"open to everyone", false,
         [&](const QString& dir) { return privateDirectory(dir, 0777); }},
        {"open to the group", false,
         [&](const QString& dir) { return privateDirectory(dir, 0750); }},
        {"readable by others", false,
         [&](const QString& dir) { return privateDirectory(dir, 0704); }},
        {"a regular file", false,
         [](const QString& dir) {
             QFile f(dir);
             return f.open(QIODevice::WriteOnly);
         }},
        {"a link to a private directory", false,
         [&](const QString& dir) {
             return privateDirectory(elsewhere, 0700) && QFile::link(elsewhere, dir);
         }},
        {"another user's", true,
         [&](const QString& dir) {
             return privateDirectory(dir, 0700) &&
                    ::chown(QFile::encodeName(dir).constData(), 65534, 65534) == 0;
         }},
    };
    const QString fallback = runtime.file(QStringLiteral("tmp/vellaro-%1").arg(::geteuid()));
    const QString inHome = runtime.file(QStringLiteral("home/.cache/vellaro/run"));
    const struct {
        const char* name;
        QString runtimeDir; // $XDG_RUNTIME_DIR
        QString squatted;
        QString next;
    } places[] = {
        {"runtime directory", runtime.path(), directory(), fallback},
        {"fallback without a runtime directory", QString(), fallback, inHome},
    };
    env.values[QStringLiteral("HOME")] = runtime.file(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(runtime.file(QStringLiteral("home"))));
    for (const auto& place : places) {
        for (const auto& squat : squats) {
            SCOPED_TRACE(std::string(place.name) + ", " + squat.name);
            if (squat.onlyAsRoot && ::geteuid() != 0)
                continue;
            env.values[QStringLiteral("XDG_RUNTIME_DIR")] = place.runtimeDir;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(place.squatted).path()));
            ASSERT_TRUE(squat.prepare(place.squatted));
            const mode_t before = modeOf(place.squatted);

            auto first = make();
            EXPECT_TRUE(first->tryBecomePrimary());
            EXPECT_TRUE(first->isListening());
            EXPECT_EQ(first->socketPath(), place.next + QStringLiteral("/instance.sock"));
            EXPECT_EQ(modeOf(place.next), 0700u);
            auto second = make();
            EXPECT_FALSE(second->tryBecomePrimary());
            EXPECT_TRUE(second->send(QStringLiteral("toggle")));
            ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
            EXPECT_EQ(received.first(), "toggle");
            // Nor is it "repaired" or written into: whoever made it so may have meant it.
            EXPECT_EQ(modeOf(place.squatted), before);
            EXPECT_FALSE(QFileInfo::exists(place.squatted + QStringLiteral("/instance.sock")));
            EXPECT_TRUE(QDir(elsewhere).isEmpty());

            received.clear();
            first.reset();
            second.reset();
            QFile::remove(place.squatted);
            QDir(place.squatted).removeRecursively();
            QDir(place.next).removeRecursively();
            QDir(elsewhere).removeRecursively();
        }
    }
}

// The same across processes, as the desktop starts them: with no runtime directory and the
// /tmp fallback squatted, `Vellaro --toggle` still reaches the instance that runs.
TEST_F(SingleInstanceTest, ATogglingStartReachesTheInstanceOfASquattedFallback) {
    const QString home = runtime.file(QStringLiteral("home"));
    const QString elsewhere = runtime.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(runtime.file(QStringLiteral("tmp"))));
    ASSERT_TRUE(
        QFile::link(elsewhere, runtime.file(QStringLiteral("tmp/vellaro-%1").arg(::geteuid()))));
    env.values.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.values[QStringLiteral("HOME")] = home;
    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    processEnv.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    processEnv.insert(QStringLiteral("HOME"), home);
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(startHolder(holder, processEnv, QStringLiteral(INSTANCE_HOLDER_PATH),
                                        {runtime.file(QStringLiteral("tmp"))}));
    handOverTo(holder);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    ::kill(pid_t(holder.processId()), SIGTERM);
    ASSERT_TRUE(holder.waitForFinished(30000));
}

// A later start that finds no trusted directory at all still starts, on its own.
TEST_F(SingleInstanceTest, WithNoPrivateDirectoryAnywhereTheStartGoesOn) {
    env.values.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    ASSERT_TRUE(QDir().mkpath(runtime.file(QStringLiteral("tmp"))));
    const QString fallback = runtime.file(QStringLiteral("tmp/vellaro-%1").arg(::geteuid()));
    ASSERT_TRUE(QDir().mkpath(fallback));
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0777), 0);
    auto instance = make();
    EXPECT_EQ(instance->candidateDirectories(), QStringList{fallback});
    EXPECT_TRUE(instance->tryBecomePrimary());
    EXPECT_FALSE(instance->isListening());
    EXPECT_FALSE(instance->send(QStringLiteral("toggle")));
    EXPECT_FALSE(QFileInfo::exists(fallback + QStringLiteral("/instance.sock")));
}

TEST_F(SingleInstanceTest, APrimaryInADirectoryThatBecameOpenIsNotTalkedTo) {
    auto primary = make();
    ASSERT_TRUE(primary->tryBecomePrimary());
    ASSERT_EQ(::chmod(directory().toLocal8Bit(), 0755), 0);
    auto later = make();
    EXPECT_FALSE(later->send(QStringLiteral("toggle")));
    // It becomes the instance in the next directory instead.
    EXPECT_TRUE(later->tryBecomePrimary());
    EXPECT_NE(later->socketPath(), socketPath());
    testing_support::drainEvents();
    EXPECT_TRUE(received.isEmpty());
}

// Both ends check who the other is: a peer of another user is neither served nor sent to.
TEST_F(SingleInstanceTest, APeerOfAnotherUserIsRefusedBothWays) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    EXPECT_TRUE(SingleInstance::peerIsUser(pair[0], ::geteuid()));
    EXPECT_FALSE(SingleInstance::peerIsUser(pair[0], ::geteuid() + 1));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(SingleInstance::peerIsUser(-1, ::geteuid()));

    const uid_t stranger = ::geteuid() + 1;
    {
        // A primary that expects another user serves none of this user's requests.
        auto primary = make();
        primary->setPeerUser(stranger);
        ASSERT_TRUE(primary->tryBecomePrimary());
        ASSERT_TRUE(primary->isListening());
        QLocalSocket client;
        client.connectToServer(socketPath());
        ASSERT_TRUE(client.waitForConnected(30000));
        client.write("toggle\n");
        client.flush();
        EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        testing_support::drainEvents();
        EXPECT_TRUE(received.isEmpty());
    }
    {
        // A start that expects another user neither sends to this user's primary nor takes it
        // for its own: it listens in the next private directory.
        auto primary = make();
        ASSERT_TRUE(primary->tryBecomePrimary());
        auto later = make();
        later->setPeerUser(stranger);
        EXPECT_FALSE(later->send(QStringLiteral("toggle")));
        EXPECT_TRUE(later->tryBecomePrimary());
        EXPECT_TRUE(later->isListening());
        EXPECT_NE(later->socketPath(), socketPath());
        EXPECT_TRUE(QFileInfo::exists(socketPath())) << "the other primary's socket is left";
        testing_support::drainEvents();
        EXPECT_TRUE(received.isEmpty());
    }
}

TEST_F(SingleInstanceTest, WithoutAUsableRuntimeDirectoryThePerUserFallbackIsUsed) {
    const QString fallback =
        runtime.file(QStringLiteral("tmp/vellaro-%1/instance.sock").arg(::geteuid()));
    const QString longPath = runtime.file(QString(120, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(runtime.file(QStringLiteral("tmp"))));
    ASSERT_TRUE(QDir().mkpath(longPath));
    const struct {
        const char* name;
        QString runtimeDir;
    } cases[] = {
        {"unset", QString()},
        {"relative", QStringLiteral("run/user")},
        {"missing", runtime.file(QStringLiteral("missing"))},
        {"a file", runtime.write(QStringLiteral("a-file"), "x")},
        {"too long for a socket path", longPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.values[QStringLiteral("XDG_RUNTIME_DIR")] = c.runtimeDir;
        auto primary = make();
        EXPECT_EQ(primary->socketPath(), fallback);
        EXPECT_TRUE(primary->tryBecomePrimary());
        EXPECT_TRUE(primary->isListening());
        EXPECT_TRUE(QFileInfo::exists(fallback));
        EXPECT_EQ(modeOf(QFileInfo(fallback).absolutePath()), 0700u);
    }
}

TEST_F(SingleInstanceTest, GarbageAndOversizedInputIsIgnored) {
    auto primary = make();
    ASSERT_TRUE(primary->tryBecomePrimary());

    const QByteArray garbage[] = {
        QByteArray("\x00\xff\xfe garbage\n", 12),
        QByteArray("reboot\n"),
        QByteArray("\n"),
        QByteArray("toggle now\n"),
        // A known request after too much else, with or without a line end in the flood.
        QByteArray(SingleInstance::kMaxRequestBytes, 'x') + "\ntoggle\n",
        QByteArray(64 * 1024, 'y') + "toggle\n",
        QByteArray(64 * 1024, '\n') + "toggle\n",
    };
    for (const QByteArray& input : garbage) {
        QLocalSocket client;
        client.connectToServer(socketPath());
        ASSERT_TRUE(client.waitForConnected(30000));
        client.write(input);
        client.flush();
        // The primary reads what it reads and closes the connection of an oversized sender.
        waitUntil(
            [&] {
                return client.bytesToWrite() == 0 ||
                       client.state() == QLocalSocket::UnconnectedState;
            },
            std::chrono::seconds(2));
        client.disconnectFromServer();
        testing_support::drainEvents();
    }
    testing_support::drainEvents();
    EXPECT_TRUE(received.isEmpty()) << received.join(QLatin1Char(',')).toStdString();

    // A peer that connects and then says nothing is cut off, not waited for.
    QLocalSocket silent;
    silent.connectToServer(socketPath());
    ASSERT_TRUE(silent.waitForConnected(30000));
    EXPECT_TRUE(waitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; },
                          SingleInstance::kPeerTimeout * 3));

    // The primary still takes well-formed requests, also a last line without its line end.
    QLocalSocket unterminated;
    unterminated.connectToServer(socketPath());
    ASSERT_TRUE(unterminated.waitForConnected(30000));
    unterminated.write("activate");
    unterminated.flush();
    unterminated.disconnectFromServer();
    EXPECT_TRUE(make()->send(QStringLiteral("toggle")));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_TRUE(received.contains(QStringLiteral("activate")));
    EXPECT_TRUE(received.contains(QStringLiteral("toggle")));
}

} // namespace

namespace {

// Opens a raw connection to the socket and leaves it open (closed by the caller).
int connectRaw(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A primary that runs out of file descriptors (connections it cannot accept) closes what it
// cannot serve, says so once and keeps listening: a later start still reaches it, instead of
// finding no one and opening a second instance.
TEST_F(SingleInstanceTest, APrimaryOutOfFileDescriptorsKeepsListening) {
    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    processEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess holder;
    // A shell lowers the limit, then becomes the holder.
    ASSERT_NO_FATAL_FAILURE(
        startHolder(holder, processEnv, QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("ulimit -n 24 && exec \"$0\""),
                     QStringLiteral(INSTANCE_HOLDER_PATH)}));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> flood;
        for (int i = 0; i < 60; ++i)
            flood.push_back(connectRaw(socketPath()));
        EXPECT_GT(std::count_if(flood.begin(), flood.end(), [](int fd) { return fd >= 0; }), 40);
        // The flood has been taken in (accepted or shed) once a new request gets through; the
        // held connections time out meanwhile.
        auto here = make();
        EXPECT_FALSE(here->tryBecomePrimary()) << "the primary stopped listening";
        bool delivered = false;
        for (int attempt = 0; attempt < 20 && !delivered; ++attempt) {
            delivered = here->send(QStringLiteral("toggle")) && holder.waitForReadyRead(1000) &&
                        holder.readLine().trimmed() == "toggle";
        }
        EXPECT_TRUE(delivered);
        for (int fd : flood)
            if (fd >= 0)
                ::close(fd);
    }
    EXPECT_EQ(holder.state(), QProcess::Running);
    ::kill(pid_t(holder.processId()), SIGTERM);
    ASSERT_TRUE(holder.waitForFinished(5000));
    const QByteArray log = holder.readAllStandardError();
    EXPECT_EQ(log.count("out of file descriptors"), 1) << log.toStdString();
}

} // namespace
