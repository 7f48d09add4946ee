/*
 * Exercises the SQLite box store: per-box key and value operations and key order, two connections
 * on one directory seeing each other's writes, the revision counter that BoxCache depends on, rows
 * whose value is not JSON, owner-only file modes, and update() as a single read-modify-write. The
 * second group runs the same transaction checks against the SQLite store, MemoryBoxStore and
 * FailingBoxStore. These checks cover commit, rollback on a thrown error, nested transactions and
 * a write that fails partway. openStore expects opening to succeed, and writeRawRow inserts rows
 * directly through the sqlite3 C API, outside any store object.
 */
#include "platform/SqliteBoxStore.h"
#include "platform/BoxCache.h"

#include "FailingBoxStore.h"
#include "LogCapture.h"
#include "MemoryBoxStore.h"
#include "TestSupport.h"

#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

using testing_support::TempDir;

namespace {

// Returns the opened store, or nullptr after recording a non-fatal test failure that carries the
// error text.
std::unique_ptr<SqliteBoxStore> openStore(const QString& dir) {
    auto store = SqliteBoxStore::open(dir);
    EXPECT_TRUE(store) << store.error().toStdString();
    return store ? std::move(store.value()) : nullptr;
}

// Writes raw text into the value column, as a damaged or foreign row would look.
void writeRawRow(const QString& file, const char* box, const char* key, const char* value) {
    // Uses a connection of its own, so the row arrives as a write the store objects did not make.
    // The three parameters fill box, key and value in that order.
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO box_entries VALUES (?1, ?2, ?3)", -1, &stmt,
                       nullptr);
    // SQLITE_STATIC is enough here because the caller's C strings outlive the single step below.
    sqlite3_bind_text(stmt, 1, box, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, value, -1, SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Mixes integer and text keys in one box to pin down ordering, add() numbering, and clear and
// rewrite scoped to one box.
TEST(SqliteBoxStore, OperationsAndKeyOrder) {
    TempDir dir;
    auto store = openStore(dir.path());
    Box box = store->box(QStringLiteral("things"));
    box.put(QStringLiteral("b"), Json{{"x", 1}});
    box.put(qint64(10), "ten");
    box.put(QStringLiteral("a"), true);
    box.put(qint64(2), "two");
    // Integers first, each kind ascending; text "10" is not the integer 10.
    box.put(QStringLiteral("10"), "text ten");
    const QList<BoxKey> keys = box.keys();
    const QList<BoxKey> expected = {qint64(2), qint64(10), QStringLiteral("10"),
                                    QStringLiteral("a"), QStringLiteral("b")};
    // Both integer keys sort ahead of all text keys, and text keys compare as text, so "10" sorts
    // before "a".
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(box.get(qint64(10)), Json("ten"));
    EXPECT_EQ(box.get(QStringLiteral("10")), Json("text ten"));
    // add() takes the highest integer key plus one. The highest integer key is 10, so the result
    // is 11, and the text key "10" plays no part.
    EXPECT_EQ(box.add("next"), 11);
    EXPECT_TRUE(box.contains(qint64(11)));
    box.remove(qint64(11));
    EXPECT_FALSE(box.contains(qint64(11)));
    // get() of a key never written is falsy rather than a null value.
    EXPECT_FALSE(box.get(QStringLiteral("missing")));

    // Boxes are separate; add starts at 0 in an empty box.
    Box other = store->box(QStringLiteral("other"));
    // This box has no integer keys yet, so add() starts at 0 whatever keys the other box holds.
    EXPECT_EQ(other.add(1), 0);
    EXPECT_EQ(other.add(2), 1);
    // clear() empties only this box, and the other box keeps its two values.
    box.clear();
    EXPECT_TRUE(box.entries().isEmpty());
    EXPECT_EQ(other.values().size(), 2);

    // rewrite() replaces the whole box with exactly the given entries, dropping both integer keys
    // added above.
    other.rewrite({{QStringLiteral("only"), "entry"}});
    EXPECT_EQ(other.keys(), QList<BoxKey>{QStringLiteral("only")});
}

// Two stores opened on one directory share one database file. A committed write through either one
// is read through the other without reopening.
TEST(SqliteBoxStore, TwoConnectionsSeeEachOthersCommittedWrites) {
    TempDir dir;
    auto mainWindow = openStore(dir.path());
    auto overlay = openStore(dir.path());
    Box a = mainWindow->box(QStringLiteral("app_settings"));
    Box b = overlay->box(QStringLiteral("app_settings"));
    EXPECT_FALSE(b.get(QStringLiteral("k")));
    a.put(QStringLiteral("k"), "from main");
    EXPECT_EQ(b.get(QStringLiteral("k")), Json("from main"));
    b.clear();
    EXPECT_TRUE(a.entries().isEmpty());
}

// A decoding kept for a revision is only used again while nobody wrote: not this connection,
// not another one, not a program outside Vellaro.
TEST(SqliteBoxStore, TheRevisionMovesWithEveryCommittedWriteFromAnyWriter) {
    TempDir dir;
    auto mainWindow = openStore(dir.path());
    auto overlay = openStore(dir.path());
    Box box = mainWindow->box(QStringLiteral("prompt_history"));
    quint64 seen = box.revision();
    // Reports whether revision() changed since the previous call and then resets the baseline, so
    // each expectation covers only the step just before it.
    const auto moved = [&] {
        const quint64 now = box.revision();
        const bool changed = now != seen;
        seen = now;
        return changed;
    };
    EXPECT_FALSE(moved()) << "reading alone";
    box.get(QStringLiteral("k"));
    EXPECT_FALSE(moved()) << "a read";
    box.add("own");
    EXPECT_TRUE(moved()) << "this connection's add";
    overlay->box(QStringLiteral("prompt_history")).add("other");
    EXPECT_TRUE(moved()) << "another connection's add";
    // A write to a different box still moves this box's revision, so the revision follows the
    // whole store and not a single box.
    overlay->box(QStringLiteral("elsewhere")).put(QStringLiteral("k"), 1);
    EXPECT_TRUE(moved()) << "another connection's write to another box";
    // Neither store object made this write, yet the change is still noticed.
    writeRawRow(mainWindow->filePath(), "prompt_history", "x", "{}");
    EXPECT_TRUE(moved()) << "a write from outside";
    // An empty rewrite counts as a write because the box held entries before it.
    box.rewrite({});
    EXPECT_TRUE(moved()) << "a rewrite";
    // With no write since the last check, the revision stays the same.
    EXPECT_FALSE(moved()) << "nothing since";
}

// A row whose value is not valid JSON is hidden from get, contains and keys alike, while a good
// row in the same box still reads normally.
TEST(SqliteBoxStore, UndecodableRowCountsAsAbsent) {
    TempDir dir;
    auto store = openStore(dir.path());
    Box box = store->box(QStringLiteral("history"));
    box.put(QStringLiteral("good"), 1);
    writeRawRow(store->filePath(), "history", "bad", "{not json");
    EXPECT_FALSE(box.get(QStringLiteral("bad")));
    EXPECT_FALSE(box.contains(QStringLiteral("bad")));
    EXPECT_EQ(box.keys(), QList<BoxKey>{QStringLiteral("good")});
}

// entriesWithText compares a named field of each JSON object entry with the text. A missing field
// or a field that is not text compares as empty text. Arrays and undecodable rows never match, and
// only this box is searched.
TEST(SqliteBoxStore, FindsEntriesByATextFieldPastDamagedRows) {
    TempDir dir;
    auto store = openStore(dir.path());
    Box box = store->box(QStringLiteral("history"));
    box.add(Json{{"project", "a"}, {"n", 1}});
    box.add(Json{{"project", "b"}, {"n", 2}});
    box.add(Json{{"n", 3}});                 // missing field reads as ""
    box.add(Json{{"project", 7}, {"n", 4}}); // not a text: ""
    box.add(Json::array({"project", "a"}));  // not a map: never matches
    box.add(Json{{"project", "a"}, {"n", 5}});
    writeRawRow(store->filePath(), "history", "bad", "{not json");
    store->box(QStringLiteral("other")).add(Json{{"project", "a"}});

    // Collects the n field of each match. Matches come in ascending key order, which here is the
    // order they were added.
    const auto numbers = [&](const char* text) {
        QList<int> out;
        for (const auto& [key, value] :
             box.entriesWithText(QStringLiteral("project"), QLatin1String(text)))
            out << value["n"].get<int>();
        return out;
    };
    EXPECT_EQ(numbers("a"), (QList<int>{1, 5}));
    // Empty text matches n 3, which has no project field, and n 4, whose project is the number 7.
    EXPECT_EQ(numbers(""), (QList<int>{3, 4}));
    EXPECT_TRUE(numbers("c").isEmpty());

    // Removes keys 0 and 1 (n 1 and 2) and adds one entry. It gets key 6, one past the highest
    // remaining key 5.
    box.removeAndAdd({qint64(0), qint64(1)}, {Json{{"project", "a"}, {"n", 6}}});
    EXPECT_EQ(numbers("a"), (QList<int>{5, 6}));
    EXPECT_EQ(std::get<qint64>(box.keys().last()), 6);
}

// Open failures come back as an error value that names the file, and the file on disk is left byte
// for byte as it was.
TEST(SqliteBoxStore, ReportsWhatCannotBeOpenedAndOverwritesNothing) {
    TempDir dir;
    // A file that is not a database stays as it was.
    const QByteArray garbage(8192, 'g');
    dir.write(QLatin1String(SqliteBoxStore::kFileName), garbage);
    auto damaged = SqliteBoxStore::open(dir.path());
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(damaged.error().contains(dir.file(QLatin1String(SqliteBoxStore::kFileName))))
        << damaged.error().toStdString();
    QFile f(dir.file(QLatin1String(SqliteBoxStore::kFileName)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);

    // A data directory that cannot be created (its parent is a file).
    const QString blocker = dir.write(QStringLiteral("blocker"), "x");
    auto missing = SqliteBoxStore::open(blocker + QStringLiteral("/data"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(
        missing.error().startsWith(QStringLiteral("Vellaro cannot create its data directory")));
}

// Keeps only the permission bits, so the result compares directly with plain octal modes such as
// 0700.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

// The store holds prompts and password hashes: only its owner may read it, whatever the umask.
TEST(SqliteBoxStore, TheDataIsPrivateToItsOwner) {
    TempDir dir;
    const QString data = dir.file(QStringLiteral("data"));
    // Under umask 0022 new directories would get 0755 and files 0644, so the store has to set the
    // modes itself. The old mask is restored after the store closes at the end of the inner scope.
    const mode_t previous = ::umask(0022);
    {
        auto store = openStore(data);
        // The write makes the WAL and shared-memory files appear beside the main file before their
        // modes are checked.
        store->box(QStringLiteral("b")).put(QStringLiteral("k"), Json(1));
        EXPECT_EQ(modeOf(data), 0700u);
        for (const char* name : {"/vellaro.db", "/vellaro.db-wal", "/vellaro.db-shm"})
            EXPECT_EQ(modeOf(data + QLatin1String(name)), 0600u) << name;
    }
    ::umask(previous);
}

// Modes loosened after creation are tightened on the next open with no data lost, and exactly one
// log line contains "made private". Opening files that are already private logs nothing.
TEST(SqliteBoxStore, LooserModesLeftFromBeforeAreTightenedWithOneLogLine) {
    TempDir dir;
    const QString data = dir.file(QStringLiteral("data"));
    // This temporary store closes at the end of the statement, before chmod loosens the modes.
    openStore(data)->box(QStringLiteral("b")).put(QStringLiteral("k"), Json(1));
    ::chmod(QFile::encodeName(data).constData(), 0755);
    ::chmod(QFile::encodeName(data + QStringLiteral("/vellaro.db")).constData(), 0644);
    LogCapture log;
    auto store = openStore(data);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(data + QStringLiteral("/vellaro.db")), 0600u);
    EXPECT_EQ(store->box(QStringLiteral("b")).get(QStringLiteral("k")), Json(1));
    int lines = 0;
    for (const QString& line : log.lines())
        lines += line.contains(QStringLiteral("made private")) ? 1 : 0;
    EXPECT_EQ(lines, 1);

    LogCapture again;
    openStore(data);
    for (const QString& line : again.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("made private"))) << "said again when private";
}

// update() reads and writes in one transaction: two connections counting in turn lose nothing,
// and a change that throws leaves the value as it was.
TEST(SqliteBoxStore, UpdateIsOneReadModifyWrite) {
    TempDir dir;
    auto a = openStore(dir.path());
    auto b = openStore(dir.path());
    // Stores 1 when there is no value yet, and otherwise the stored integer plus one.
    const auto increment = [](const std::optional<Json>& current) {
        return Json(current ? current->get<int>() + 1 : 1);
    };
    // Fifty increments through each connection in turn must total 100, so no increment worked from
    // a value the other had already replaced.
    for (int i = 0; i < 50; ++i) {
        a->update(QStringLiteral("n"), QStringLiteral("count"), increment);
        b->update(QStringLiteral("n"), QStringLiteral("count"), increment);
    }
    EXPECT_EQ(a->get(QStringLiteral("n"), QStringLiteral("count")), Json(100));
    // The exception from the change reaches the caller, and the stored value stays 100.
    EXPECT_THROW(
        a->update(QStringLiteral("n"), QStringLiteral("count"),
                  [](const std::optional<Json>&) -> Json { throw std::runtime_error("no"); }),
        std::runtime_error);
    EXPECT_EQ(b->get(QStringLiteral("n"), QStringLiteral("count")), Json(100));
    // A later update through the other connection still succeeds and yields 101.
    b->update(QStringLiteral("n"), QStringLiteral("count"), increment);
    EXPECT_EQ(a->get(QStringLiteral("n"), QStringLiteral("count")), Json(101));
}

} // namespace

namespace {

// Every store the program and its tests run on keeps a transaction whole.
TEST(BoxStoreTransaction, WritesToSeveralBoxesAreStoredTogetherOrNotAtAll) {
    TempDir dir;
    std::vector<std::pair<const char*, std::unique_ptr<BoxStore>>> stores;
    // Each SQLite store gets its own subdirectory, so the plain store and the one wrapped by
    // FailingBoxStore do not share a file.
    stores.emplace_back("sqlite", openStore(dir.file(QStringLiteral("a"))));
    stores.emplace_back("memory", std::make_unique<MemoryBoxStore>());
    stores.emplace_back(
        "failing", std::make_unique<FailingBoxStore>(openStore(dir.file(QStringLiteral("b")))));
    for (auto& [name, store] : stores) {
        // Labels any failure with the name of the store under test.
        SCOPED_TRACE(name);
        const Box history = store->box(QStringLiteral("history"));
        const Box outbox = store->box(QStringLiteral("outbox"));
        history.add("first");
        // Both writes in the body commit together.
        store->transaction([&] {
            history.add("second");
            outbox.put(QStringLiteral("event"), true);
        });
        EXPECT_EQ(history.values().size(), 2);
        EXPECT_TRUE(outbox.contains(QStringLiteral("event")));

        // A failure inside undoes what the body wrote in every box and reaches the caller; a
        // cache filled inside does not keep what was undone.
        BoxCache<qsizetype> decoded;
        const auto count = [&] {
            return decoded.get(history, [&] { return history.values().size(); });
        };
        EXPECT_THROW(store->transaction([&] {
            history.add("third");
            outbox.remove(QStringLiteral("event"));
            EXPECT_EQ(count(), 3);
            throw BoxStoreError(QStringLiteral("/data"),
                                QStringLiteral("database or disk is full"));
        }),
                     BoxStoreError);
        // The value cached inside the undone body is not returned afterwards, and the removed
        // outbox entry is back.
        EXPECT_EQ(count(), 2);
        EXPECT_TRUE(outbox.contains(QStringLiteral("event")));

        // One begun inside another joins it; an inner failure caught inside undoes only its own
        // writes, and the store's own several-step writes join in the same way.
        store->transaction([&] {
            history.put(QStringLiteral("outer"), 1);
            try {
                store->transaction([&] {
                    history.put(QStringLiteral("inner"), 1);
                    throw std::runtime_error("inner");
                });
            } catch (const std::runtime_error&) {
            }
            // rewrite() takes several steps of its own and joins the enclosing transaction instead
            // of committing on its own.
            outbox.rewrite({{QStringLiteral("rewritten"), true}});
        });
        EXPECT_TRUE(history.contains(QStringLiteral("outer")));
        EXPECT_FALSE(history.contains(QStringLiteral("inner")));
        EXPECT_EQ(outbox.keys(), QList<BoxKey>{QStringLiteral("rewritten")});
    }
}

// After failFrom(2), a write inside the body throws BoxStoreError. A fresh store on the same
// directory then finds only the entry written before the transaction.
TEST(BoxStoreTransaction, AWriteThatFailsOnDiskUndoesTheWritesBeforeIt) {
    TempDir dir;
    {
        // The inner scope closes this store before the directory is reopened below.
        FailingBoxStore store(openStore(dir.path()));
        store.box(QStringLiteral("history")).add("kept");
        store.failFrom(2);
        EXPECT_THROW(store.transaction([&] {
            store.box(QStringLiteral("history")).add("entry");
            store.box(QStringLiteral("outbox")).put(QStringLiteral("event"), true);
        }),
                     BoxStoreError);
    }
    auto reopened = openStore(dir.path());
    EXPECT_EQ(reopened->entries(QStringLiteral("history")).size(), 1);
    EXPECT_TRUE(reopened->entries(QStringLiteral("outbox")).isEmpty());
}

} // namespace
