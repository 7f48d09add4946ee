/*
 * Tests a layer that seals the keys and values of listed boxes belonging to one account before
 * they reach a SQLite store on disk, passing other boxes through unchanged. The fixture opens the
 * disk store in a temporary directory, makes a random key and wraps the disk store so that only
 * the history and project boxes are sealed. The tests compare what the sealed view returns with
 * raw rows and raw file bytes. Sealed data must read back, appear nowhere in the files and list in
 * the disk store's own key order. Data read under another key, moved between rows or planted in
 * the clear must read as absent, and plain leftovers must be sealable later.
 */
#include "services/stores/SealedBoxStore.h"

#include "platform/SqliteBoxStore.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The two account boxes carry a u1 suffix; kShared is not in the sealed list, so it stays plain.
const QString kHistory = QStringLiteral("prompt_history_u1");
const QString kProjects = QStringLiteral("project_contexts_u1");
const QString kShared = QStringLiteral("prompt_history");

// Each call makes a new random key; shared_ptr lets several stores hold the same key.
std::shared_ptr<const SecretKey> newKey() {
    return std::make_shared<const SecretKey>(SecretKey::random());
}

Json record(const char* path, const char* note) {
    return Json{{"projectPath", path}, {"note", note}};
}

// One account's boxes sealed over a store on disk.
class SealedBoxes : public testing::Test {
protected:
    SealedBoxStore sealedWith(std::shared_ptr<const SecretKey> k) {
        // Only boxes named in the list are sealed; any other box goes straight to the disk store.
        return SealedBoxStore(*disk, std::move(k), {kHistory, kProjects});
    }
    // Every byte SQLite has written: the database and its write-ahead log.
    QByteArray onDisk() const {
        QByteArray bytes;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
            QFile f(QDir(dir.path()).filePath(name));
            // A file that cannot be opened is skipped rather than failing the check.
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        return bytes;
    }

    testing_support::TempDir dir;
    // value() is taken without a check. Members are built in declaration order, so disk and key
    // exist before sealed is built from them.
    std::unique_ptr<SqliteBoxStore> disk = std::move(SqliteBoxStore::open(dir.path()).value());
    std::shared_ptr<const SecretKey> key = newKey();
    SealedBoxStore sealed = sealedWith(key);
};

TEST_F(SealedBoxes, EveryOperationReadsBackWhileTheFileHoldsNoKeyOrValueInTheClear) {
    const QString path = QStringLiteral("/home/ana/zephyr-project");
    // The key is the path itself, so both key and value text are searched for on disk later.
    sealed.put(kProjects, path, record("/home/ana/zephyr-project", "quasar launch notes"));
    sealed.put(kProjects, QStringLiteral("other"), record("/srv/other", "plain"));
    EXPECT_EQ(sealed.get(kProjects, path)->at("note"), "quasar launch notes");
    EXPECT_TRUE(sealed.contains(kProjects, path));
    // A prefix of a stored key does not count as contained.
    EXPECT_FALSE(sealed.contains(kProjects, QStringLiteral("/home/ana")));

    // add assigns integer keys starting at 0.
    const qint64 first = sealed.add(kHistory, Json{{"roughPrompt", "make the nebula button blue"}});
    const qint64 second = sealed.add(kHistory, Json{{"roughPrompt", "second"}});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Key 0 is removed and the new entry gets key 2, not the freed 0.
    sealed.removeAndAdd(kHistory, {BoxKey(first)}, {Json{{"roughPrompt", "third"}}});
    EXPECT_EQ(sealed.entries(kHistory),
              (QList<BoxEntry>{{qint64(1), Json{{"roughPrompt", "second"}}},
                               {qint64(2), Json{{"roughPrompt", "third"}}}}));

    // The updater receives the current value, present here, and its result is both stored and
    // returned.
    const Json updated = sealed.update(kProjects, path, [](const std::optional<Json>& current) {
        Json next = *current;
        next["count"] = 2;
        return next;
    });
    EXPECT_EQ(updated.at("count"), 2);
    EXPECT_EQ(sealed.get(kProjects, path), updated);
    // The stored bytes never hold "/srv", so this text match is made on unsealed values.
    EXPECT_EQ(sealed.entriesWithText(kProjects, QStringLiteral("note"), QStringLiteral("plain")),
              (QList<BoxEntry>{{QStringLiteral("other"), record("/srv/other", "plain")}}));
    const quint64 revision = sealed.revision();
    sealed.remove(kProjects, QStringLiteral("other"));
    // A remove moves the revision, so a changed number shows the data changed.
    EXPECT_NE(sealed.revision(), revision);
    EXPECT_EQ(sealed.entries(kProjects).size(), 1);

    // A box that is not the account's stays as it is.
    sealed.put(kShared, qint64(0), Json{{"roughPrompt", "shared text"}});
    // Reading through disk directly shows the shared box is stored unchanged.
    EXPECT_EQ(disk->get(kShared, qint64(0))->at("roughPrompt"), "shared text");

    const QByteArray bytes = onDisk();
    // No key or value text of a sealed box may appear in any file, while the shared box's text
    // must.
    for (const char* text : {"zephyr-project", "quasar", "nebula", "second", "third", "/srv"})
        EXPECT_FALSE(bytes.contains(text)) << text;
    EXPECT_TRUE(bytes.contains("shared text"));

    // rewrite replaces every entry with the given list, keeping its key 7.
    sealed.rewrite(kHistory, {{qint64(7), Json("only")}});
    EXPECT_EQ(sealed.entries(kHistory), (QList<BoxEntry>{{qint64(7), Json("only")}}));
    sealed.clear(kHistory);
    EXPECT_TRUE(sealed.entries(kHistory).isEmpty());
}

TEST_F(SealedBoxes, EntriesComeInTheOrderOfTheStoreItself) {
    // String and integer keys are mixed with case, accented, emoji and full-width characters and
    // the empty string. Each goes through the sealed store and into a plain box, and both listings
    // must match, so sealing keys must not change their order.
    const QList<BoxKey> keys = {QStringLiteral("b"),          qint64(10),
                                QStringLiteral("a"),          QStringLiteral("Z"),
                                QStringLiteral("\u00e9"),     qint64(-3),
                                QStringLiteral("\U0001F600"), QStringLiteral("\uff21"),
                                QStringLiteral(""),           qint64(1)};
    for (const BoxKey& k : keys) {
        sealed.put(kProjects, k, Json(boxKeyText(k).toStdString()));
        disk->put(QStringLiteral("plain"), k, Json(boxKeyText(k).toStdString()));
    }
    EXPECT_EQ(sealed.entries(kProjects), disk->entries(QStringLiteral("plain")));
}

TEST_F(SealedBoxes, AnotherKeyAMovedValueOrAValueInTheClearReadsAsAbsent) {
    sealed.put(kProjects, QStringLiteral("/a"), record("/a", "one"));
    sealed.put(kProjects, QStringLiteral("/b"), record("/b", "two"));
    sealed.add(kHistory, Json("entry"));

    // Captures log output so rejections can be checked for leaked paths.
    LogCapture log;
    // Same rows on disk but a fresh key: reads give empty results rather than errors.
    SealedBoxStore other = sealedWith(newKey());
    EXPECT_TRUE(other.entries(kProjects).isEmpty());
    EXPECT_FALSE(other.get(kProjects, QStringLiteral("/a")));
    EXPECT_TRUE(other.entries(kHistory).isEmpty());

    // Stored rows copied elsewhere, by someone who can write the file but not seal.
    const QList<BoxEntry> rows = disk->entries(kProjects);
    ASSERT_EQ(rows.size(), 2);
    // A valid sealed value from row 0 is copied under row 1's key. Only one project entry then
    // reads back, so a sealed value opens only under the key it was written for.
    disk->put(kProjects, rows.at(1).first, rows.at(0).second); // one record over another
    // The same value placed in another box under another key is also rejected.
    disk->put(kHistory, qint64(5), rows.at(0).second);         // into another box
    // A plain value planted in a sealed box is not returned either.
    disk->put(kHistory, qint64(6), Json("planted in the clear"));
    EXPECT_EQ(sealed.entries(kProjects).size(), 1);
    EXPECT_EQ(sealed.entries(kHistory), (QList<BoxEntry>{{qint64(0), Json("entry")}}));
    // At least one rejection is logged, and no log line may contain the stored paths.
    EXPECT_FALSE(log.lines().isEmpty());
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("/a")) || line.contains(QStringLiteral("/b")))
            << line.toStdString();
}

TEST_F(SealedBoxes, ValuesLeftInTheClearAreSealedOnceWithNothingLost) {
    const QList<BoxEntry> plain = {
        {qint64(0), Json{{"roughPrompt", "fix the orbit checkout"}}},
        {qint64(4), Json("four")},
        {QStringLiteral("/home/ana/orbit"), record("/home/ana/orbit", "x")}};
    // Plain rows are written straight to disk, as data stored before sealing would be.
    disk->rewrite(kHistory, plain);
    EXPECT_TRUE(sealed.entries(kHistory).isEmpty()); // not readable as sealed values

    // Half done by a crash: one value already sealed, the rest in the clear.
    sealed.put(kHistory, qint64(9), Json("sealed before"));
    // Returns how many values it sealed: the three plain rows, leaving the already sealed key 9
    // alone.
    EXPECT_EQ(sealed.sealPlainEntries(kHistory), 3);
    QList<BoxEntry> expected = plain;
    // Inserting at index 2 places key 9 after 0 and 4 and before the text key, the store's own
    // order.
    expected.insert(2, {qint64(9), Json("sealed before")});
    EXPECT_EQ(sealed.entries(kHistory), expected);
    // A second run finds nothing to seal, and a box outside the sealed list is never sealed.
    EXPECT_EQ(sealed.sealPlainEntries(kHistory), 0);
    EXPECT_EQ(sealed.sealPlainEntries(kShared), 0);
    // The clear text is gone from the file's old pages too, once the store is compacted.
    EXPECT_TRUE(onDisk().contains("orbit"));
    // Compacting rewrites the database so freed pages still holding the old plain text are
    // dropped.
    sealed.compact();
    const QByteArray bytes = onDisk();
    EXPECT_FALSE(bytes.contains("orbit"));
    // Every raw row left on disk must be in sealed form.
    for (const BoxEntry& row : disk->entries(kHistory))
        EXPECT_TRUE(SealedBoxStore::looksSealed(row.second));
}

} // namespace
