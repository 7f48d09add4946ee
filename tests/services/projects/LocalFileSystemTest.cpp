/*
 * Checks that LocalFileSystem reads text within a byte limit, lists one directory level without
 * following links, and stamps only the wanted regular files. The stamp checks are run against
 * ForwardingFileSystem as well, so both listings must agree with `stamp`. Each test builds its
 * tree in a fresh TempDir.
 */
#include "platform/LocalFileSystem.h"
#include "platform/ForwardingFileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(LocalFileSystem, ReadsTextLinesAndSizes) {
    testing_support::TempDir dir;
    // The file is 15 bytes: "one\r\n" (5) plus "two\n" (4) plus "three\n" (6). So a limit of 100
    // passes and a limit of 14, one byte short, fails.
    const QString text = dir.write("a.md", "one\r\ntwo\nthree\n");
    const QString latin1 = dir.write("b.md", "caf\xe9\n");
    LocalFileSystem fs;
    EXPECT_EQ(fs.fileSize(text), 15);
    EXPECT_EQ(fs.readText(text, 100), "one\r\ntwo\nthree\n");
    EXPECT_FALSE(fs.readText(text, 14)) << "larger than allowed";
    EXPECT_FALSE(fs.readText(latin1, 100)) << "not UTF-8";
    // Both "\r\n" and "\n" end a line, and the final newline adds no trailing empty element.
    EXPECT_EQ(fs.readLines(text, 100), QStringList({"one", "two", "three"}));
    // Unlike readText, readLines does not reject bytes that are not UTF-8. The bad byte becomes
    // the replacement character U+FFFD.
    EXPECT_EQ(fs.readLines(latin1, 100)->first(), QStringLiteral("caf\uFFFD"));
    EXPECT_FALSE(fs.readText(dir.file("missing"), 100));
    // A directory gives an empty result rather than a size.
    EXPECT_FALSE(fs.fileSize(dir.path())) << "a directory has no file size";
    EXPECT_EQ(fs.homeDirectory(), qEnvironmentVariable("HOME"));
}

TEST(LocalFileSystem, ListsKindsWithoutFollowingLinks) {
    testing_support::TempDir dir;
    dir.write("f.ts", "x");
    dir.write("d/g.ts", "y");
    // The link target is the relative name "d", so it points at the sibling directory. Its kind
    // must still come out as `other`, not `directory`.
    ASSERT_EQ(::symlink("d", QFile::encodeName(dir.file("link")).constData()), 0);
    // The FIFO carries a source-like ".ts" name, so only its kind can keep it from being read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("p.ts")).constData(), 0600), 0);
    LocalFileSystem fs;
    const auto entries = fs.list(dir.path());
    ASSERT_TRUE(entries);
    QMap<QString, DirEntry::Kind> kinds;
    for (const auto& e : *entries) {
        kinds.insert(e.name, e.kind);
        EXPECT_EQ(e.path, dir.path() + "/" + e.name);
    }
    EXPECT_EQ(kinds.value("f.ts"), DirEntry::Kind::file);
    EXPECT_EQ(kinds.value("d"), DirEntry::Kind::directory);
    EXPECT_EQ(kinds.value("link"), DirEntry::Kind::other);
    EXPECT_EQ(kinds.value("p.ts"), DirEntry::Kind::other);
    // Four entries and no "g.ts": the listing does not descend into "d".
    EXPECT_EQ(kinds.size(), 4);
    // Opening a FIFO for reading waits for a writer, so this line would hang if readText opened
    // it.
    EXPECT_FALSE(fs.readText(dir.file("p.ts"), 100)) << "a FIFO is never read (nor blocks)";
    EXPECT_FALSE(fs.list(dir.file("missing")));
}

// The walk of a deep read stamps the files it wants while listing; the stamps must be the ones
// `stamp` gives, and nothing else is stamped: not a file it does not want, a folder, a link or a
// FIFO. A file system without its own listing stamps through `stamp`.
TEST(LocalFileSystem, ListsWithStampsOfWantedFilesOnly) {
    // TempDir::write creates "d.ts" as a directory holding g.ts. Its name passes `wanted`, so the
    // filter alone must not decide stamping.
    testing_support::TempDir dir;
    dir.write("f.ts", "four");
    dir.write("image.png", "png");
    dir.write("d.ts/g.ts", "y");
    // The link points at a wanted regular file, yet the link entry itself must stay unstamped.
    ASSERT_EQ(::symlink("f.ts", QFile::encodeName(dir.file("link.ts")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("p.ts")).constData(), 0600), 0);
    const LocalFileSystem local;
    const ForwardingFileSystem forwarding(local);
    const auto wanted = [](const QString& name) { return name.endsWith(".ts"); };
    for (const FileSystem* fs :
         {static_cast<const FileSystem*>(&local), static_cast<const FileSystem*>(&forwarding)}) {
        const auto entries = fs->listStamped(dir.path(), wanted);
        ASSERT_TRUE(entries);
        QMap<QString, std::optional<FileStamp>> stamps;
        for (const auto& e : *entries)
            stamps.insert(e.name, e.stamp);
        // All five top-level entries are listed: f.ts, image.png, d.ts, link.ts and p.ts. Only the
        // stamp is limited to wanted files.
        EXPECT_EQ(stamps.size(), 5);
        ASSERT_TRUE(stamps.value("f.ts"));
        // The file content "four" is 4 bytes.
        EXPECT_EQ(stamps.value("f.ts")->size, 4);
        EXPECT_EQ(stamps.value("f.ts")->modifiedNs, fs->stamp(dir.file("f.ts"))->modifiedNs);
        for (const char* name : {"image.png", "d.ts", "link.ts", "p.ts"})
            EXPECT_FALSE(stamps.value(name)) << name;
    }
    // The equality above would also hold if both stamps carried a zero time, so a real positive
    // time is checked on its own.
    EXPECT_GT(local.stamp(dir.file("f.ts"))->modifiedNs, 0);
    EXPECT_FALSE(local.listStamped(dir.file("missing"), wanted));
}

} // namespace
