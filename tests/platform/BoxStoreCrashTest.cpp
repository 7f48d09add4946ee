#include "platform/SqliteBoxStore.h"

#include "TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>

using testing_support::TempDir;

namespace {

QString integrityOf(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    QString verdict;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return verdict;
}

// A writer killed with SIGKILL at random moments loses no write it acknowledged and never
// leaves a half-rewritten box.
TEST(BoxStoreCrash, KilledWriterLosesNoAcknowledgedWrite) {
    TempDir dir;
    qint64 lastAcknowledged = -1;
    for (int round = 0; round < 5; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(BOX_WRITER_PATH), {dir.path()});
        ASSERT_TRUE(writer.waitForStarted());
        // Killed at a random moment once it is writing (a loaded machine may start it slowly).
        ASSERT_TRUE(writer.waitForReadyRead(30000));
        QThread::msleep(20 + QRandomGenerator::global()->bounded(250));
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
        for (const QByteArray& line : writer.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                lastAcknowledged = std::max(lastAcknowledged, line.toLongLong());

        const QString file = dir.file(QLatin1String(SqliteBoxStore::kFileName));
        EXPECT_EQ(integrityOf(file), "ok");
        auto store = SqliteBoxStore::open(dir.path());
        ASSERT_TRUE(store) << store.error().toStdString();
        Box log = store.value()->box(QStringLiteral("log"));
        for (qint64 i = 0; i <= lastAcknowledged; ++i)
            ASSERT_TRUE(log.contains(i)) << "acknowledged write " << i << " lost";
        const QList<Json> snapshot = store.value()->box(QStringLiteral("snapshot")).values();
        ASSERT_EQ(snapshot.size(), 50);
        for (const Json& v : snapshot)
            EXPECT_EQ(v, snapshot.first()) << "a rewrite was left half done";
    }
    EXPECT_GT(lastAcknowledged, 0);
}

// The main window and the overlay each open the store in one process. Opening the second must
// keep the first's locks: without them, another process that reads and closes (the command
// line) takes itself for the last user, folds the log into the file and deletes it, and every
// later write of the first connection goes to a log nobody else can see.
TEST(BoxStoreCrash, ASecondStoreInTheSameProcessKeepsTheFirstsWritesVisible) {
    TempDir dir;
    const auto countFromAnotherProcess = [&] {
        QProcess reader;
        reader.start(QStringLiteral(BOX_WRITER_PATH),
                     {dir.path(), QStringLiteral("--count"), QStringLiteral("log")});
        reader.waitForFinished(30000);
        return reader.readAllStandardOutput().trimmed().toInt();
    };
    auto first = SqliteBoxStore::open(dir.path());
    ASSERT_TRUE(first) << first.error().toStdString();
    Box log = first.value()->box(QStringLiteral("log"));
    log.put(0, Json{{"n", 0}});
    auto second = SqliteBoxStore::open(dir.path());
    ASSERT_TRUE(second) << second.error().toStdString();
    EXPECT_EQ(countFromAnotherProcess(), 1);
    log.put(1, Json{{"n", 1}});
    EXPECT_EQ(countFromAnotherProcess(), 2) << "the first connection's write was lost";
}

} // namespace
