/*
 * Checks the logging setup. Lines from the program's own categories print with a bracketed area
 * prefix, other categories print bare, and a detached task that throws is logged as a warning.
 * Standard error is redirected into a temporary file to see exactly what gets printed. A message
 * handler records formatted lines for the failure case.
 */
#include "core/Log.h"
#include "core/Async.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A category outside the program's own prefix, used to show that such names get no area prefix.
Q_LOGGING_CATEGORY(lcForeign, "elsewhere.area")

// What one block of code writes on standard error, read back from a file standing in for it.
class StandardErrorCapture {
public:
    StandardErrorCapture()
        : m_path(m_dir.filePath(QStringLiteral("stderr"))) {
        // Flushing first keeps output buffered earlier out of the captured file.
        std::fflush(stderr);
        // The original descriptor is kept so restore can put standard error back.
        m_saved = ::dup(STDERR_FILENO);
        std::FILE* file = std::fopen(QFile::encodeName(m_path).constData(), "w");
        ::dup2(::fileno(file), STDERR_FILENO);
        // The FILE can be closed after dup2 because standard error now holds its own descriptor to
        // the file.
        std::fclose(file);
    }
    ~StandardErrorCapture() { restore(); }

    QString text() {
        // Restoring first flushes and detaches standard error, so every captured byte is in the
        // file before it is read.
        restore();
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    void restore() {
        // m_saved of -1 marks a stream already restored, so both text() and the destructor can
        // call this.
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    // m_dir is declared before m_path because the constructor builds m_path from m_dir.
    QTemporaryDir m_dir;
    QString m_path;
    int m_saved = -1;
};

// The type and printed form of every line while it exists.
struct Recorded {
    QtMsgType type;
    QString line;
    bool operator==(const Recorded&) const = default;
};

class LogRecorder {
public:
    // Installs record and keeps the prior handler, which the destructor puts back. The list is
    // static because a message handler is a plain function with no object to reach.
    LogRecorder() { m_previous = qInstallMessageHandler(record); }
    ~LogRecorder() { qInstallMessageHandler(m_previous); }
    static QList<Recorded>& lines() {
        static QList<Recorded> recorded;
        return recorded;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Lines are formatted with the same function the printed output uses, so the test compares
        // final text.
        lines().append({type, logging::formatLine(context, message)});
    }
    QtMessageHandler m_previous;
};

} // namespace

TEST(Log, OurLinesPrintWithTheirAreaAndDebugLinesAreOnByDefault) {
    logging::install();
    StandardErrorCapture capture;
    // After install this debug line appears in the capture, which shows debug output is not
    // filtered out.
    qCDebug(lcOverlay).noquote().nospace() << "initial state pulled (" << 1 << " projects)";
    qCWarning(lcOverlayManager).noquote().nospace() << "stateSync push failed (channel not ready)";
    qCInfo(lcHotkey).noquote().nospace() << "analysis hotkey ⌘⇧E registered";
    EXPECT_EQ(capture.text(), QStringLiteral("[overlay] initial state pulled (1 projects)\n"
                                             "[overlay-manager] stateSync push failed (channel "
                                             "not ready)\n"
                                             "[hotkey] analysis hotkey ⌘⇧E registered\n"));
}

TEST(Log, OnlyOurCategoriesGetAnAreaPrefix) {
    // formatLine looks only at the category name here; file, line and function are left null.
    const QMessageLogContext ours(nullptr, 0, nullptr, "vellaro.main-flow");
    const QMessageLogContext foreign(nullptr, 0, nullptr, "elsewhere.area");
    const QMessageLogContext plain(nullptr, 0, nullptr, "default");
    EXPECT_EQ(logging::formatLine(ours, QStringLiteral("showing app")),
              QStringLiteral("[main-flow] showing app"));
    EXPECT_EQ(logging::formatLine(foreign, QStringLiteral("text")), QStringLiteral("text"));
    EXPECT_EQ(logging::formatLine(plain, QStringLiteral("text")), QStringLiteral("text"));
    EXPECT_STREQ(lcForeign().categoryName(), "elsewhere.area");
}

TEST(Log, AFailureIsLoggedAsAWarning) {
    LogRecorder recorder;
    // The static list outlives each recorder, so it is cleared before this test records.
    LogRecorder::lines().clear();
    bool done = false;
    async::startDetached(
        [](bool* finished) -> QCoro::Task<> {
            co_await async::sleep(1ms);
            *finished = true;
            throw std::runtime_error("boom");
        }(&done),
        "the test task");
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return done && !LogRecorder::lines().isEmpty(); }));
    EXPECT_EQ(LogRecorder::lines().first(),
              (Recorded{QtWarningMsg, QStringLiteral("[async] the test task failed: boom")}));
}
