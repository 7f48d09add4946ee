/*
 * Tests FileService's quick snapshot: which files a walk of the project takes in and how
 * FileService::score orders them by path and request. It checks the size, binary, file-count and
 * character limits, the "--- name ---" layout built by buildFromRaw, and the redaction count
 * summed over files. Trees with symbolic links, FIFOs, sockets, device links, a huge sparse file
 * and a very large folder must load without reading any of those. Through LogCapture it checks
 * that a folder that cannot be listed is logged once and skipped. ScriptedFs serves fixed
 * listings, so failures at given depths and the soft cap on entering a directory can be tested
 * without permissions.
 */
#include "services/projects/FileService.h"

#include "platform/LocalFileSystem.h"
#include "security/SecretRedactor.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {

// Waits for the asynchronous load and returns its project; the request defaults to empty.
LoadedProject load(const QString& root, const QString& query = {}) {
    return testing_support::await(FileService::loadProjectSnapshot(root, query));
}

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

TEST(FileService, MissingDirectoryGivesEmptySnapshot) {
    // A path that does not exist gives an empty project with no redactions rather than an error.
    const LoadedProject p = load(QStringLiteral("/nonexistent/vellaro/project"));
    EXPECT_TRUE(p.fileNames.isEmpty());
    EXPECT_TRUE(p.files.isEmpty());
    EXPECT_TRUE(p.combinedText.isEmpty());
    EXPECT_EQ(p.redactedCount, 0);
}

TEST(FileService, ScoresAndQueryTokens) {
    struct Case {
        const char* path;
        const char* query;
        int score;
    };
    // Each request word found in the path adds 20 to the path's own score. Header.tsx scores 44
    // alone, 64 with one matching word, and 84 when header appears twice in any case. Two-letter
    // words add nothing, and Cyrillic words match too.
    const Case cases[] = {
        {"src/components/Header.tsx", "", 44},
        {"docs/notes.md", "", 0},
        {"lib/main.dart", "", 44},
        {"src/components/Header.tsx", "fix the header spacing", 64},
        {"src/components/Header.tsx", "header HEADER", 84}, // a repeated token counts twice
        {"src/ui/ab.css", "ab ui", 32},                     // short words never count
        {"docs/заметки.md", "Заметки", 20},                 // Cyrillic tokens
        {"Build/App.JS", "", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileService::score(QString::fromUtf8(c.path), QString::fromUtf8(c.query)),
                  c.score)
            << c.path << " / " << c.query;
}

TEST(FileService, WalkSkipsDirectoriesAndSuffixesCaseSensitively) {
    TempDir dir;
    // The tool and build folders listed here are skipped, and App.JS and Makefile are left out.
    // Build/app.js is read, because only the lowercase build folder is skipped. f.dart five
    // folders down is kept, six folders down it is not.
    for (const char* f :
         {".github/workflows/ci.yml", "node_modules/x/index.js", "build/app.js", "ios/Pods/x.swift",
          "dist/a.js", "coverage/c.json", ".dart_tool/d.dart", "App.JS", "Makefile", "Build/app.js",
          "a/b/c/d/e/f.dart", "a/b/c/d/e/g/f.dart", "name with space.md", "line\nbreak.md",
          "日本語/ファイル.ts"})
        dir.write(QString::fromUtf8(f), "x");
    const LoadedProject p = load(dir.path());
    EXPECT_EQ(sorted(p.fileNames),
              sorted({"Build/app.js", "a/b/c/d/e/f.dart", "name with space.md", "line\nbreak.md",
                      QString::fromUtf8("日本語/ファイル.ts")}));
}

TEST(FileService, SizeAndBinaryRules) {
    TempDir dir;
    // Exactly 120,000 bytes is kept; one byte more drops the file.
    dir.write("exact.md", QByteArray(120000, 'a'));
    dir.write("over.md", QByteArray(120001, 'a'));
    // A NUL at byte 5000 leaves the file in, while one at byte 10 drops it.
    QByteArray lateNul(6000, 'b');
    lateNul[5000] = '\0';
    dir.write("late.md", lateNul);
    QByteArray earlyNul(6000, 'c');
    earlyNul[10] = '\0';
    dir.write("early.md", earlyNul);
    // A lone byte that is not valid UTF-8 drops the file.
    dir.write("latin1.md", QByteArray("caf\xe9"));
    dir.write("empty.md", "");
    const LoadedProject p = load(dir.path());
    EXPECT_EQ(sorted(p.fileNames), sorted({"exact.md", "late.md", "empty.md"}));
    EXPECT_EQ(p.text("exact.md").size(), 120000);
    // An empty file still appears as its header line, an empty body and the blank line that ends
    // each entry.
    EXPECT_TRUE(p.combinedText.contains(QStringLiteral("--- empty.md ---\n\n\n")));
}

TEST(FileService, StopsAtThirtyTwoFilesAndCutsAtTheCharacterBudget) {
    TempDir many;
    for (int i = 0; i < 40; ++i)
        many.write(QStringLiteral("f%1.md").arg(i), "x");
    // Of forty small files, thirty-two are kept.
    EXPECT_EQ(load(many.path()).fileNames.size(), 32);

    TempDir big;
    // Four files of 110,000 characters: the fourth is cut to reach exactly 430,000.
    for (const char* name : {"src/a.tsx", "src/b.tsx", "src/c.tsx", "docs/d.md", "docs/e.md"})
        big.write(QString::fromLatin1(name), QByteArray(110000, 'z'));
    // Five files of 110,000 meet a 430,000 budget. The three src files score higher and go whole,
    // using 330,000. The fourth gets the remaining 100,000, and the fifth is left out entirely.
    const LoadedProject p = load(big.path());
    ASSERT_EQ(p.fileNames.size(), 4);
    EXPECT_EQ(sorted(p.fileNames.mid(0, 3)), QStringList({"src/a.tsx", "src/b.tsx", "src/c.tsx"}))
        << "higher scores first";
    qsizetype total = 0;
    for (const auto& entry : p.files)
        total += entry.second.size();
    EXPECT_EQ(total, 430000);
    EXPECT_EQ(p.text(p.fileNames.last()).size(), 430000 - 3 * 110000);
}

TEST(FileService, OrdersByScoreAndUsesTheQuery) {
    TempDir dir;
    dir.write("docs/notes.md", "n");
    dir.write("src/components/Header.tsx", "h");
    dir.write("src/components/Footer.tsx", "f");
    EXPECT_EQ(load(dir.path(), "fix the footer").fileNames.first(), "src/components/Footer.tsx");
    // With no request the docs file scores 0 and comes last.
    EXPECT_EQ(load(dir.path()).fileNames.last(), "docs/notes.md");
}

TEST(FileService, BuildFromRawLayoutOrderAndCounts) {
    // The files keep the given order rather than being scored. Each becomes "--- name ---", its
    // text and a blank line, and the password value is replaced by SecretRedactor::kMarker both in
    // files and in combinedText.
    const LoadedProject p = FileService::buildFromRaw(
        {{"b.env.json", "{\"password\": \"hunter2hunter2\"}"}, {"a.md", "hello"}});
    EXPECT_EQ(p.fileNames, QStringList({"b.env.json", "a.md"}));
    EXPECT_EQ(p.combinedText, "--- b.env.json ---\n{\"password" + SecretRedactor::kMarker +
                                  "}\n\n--- a.md ---\nhello\n\n");
    EXPECT_EQ(p.redactedCount, 1);
    EXPECT_EQ(p.files.at(0).second, "{\"password" + SecretRedactor::kMarker + "}");
}

TEST(FileService, RedactionCountIsTheSumOverFiles) {
    const QByteArray js = "const db = 'postgres://u:p@h/x'; const t = \"token='abcdefgh12'\";";
    const QByteArray cfg = "{\"apiKey\": \"abcdefghijklmnop1234\"}";
    TempDir dir;
    dir.write("a.js", js);
    dir.write("b.json", cfg);
    const LoadedProject p = load(dir.path());
    // The snapshot's count equals running SecretRedactor on each file alone and adding the counts,
    // three in total.
    EXPECT_EQ(p.redactedCount, SecretRedactor::redactWithCount(QString::fromUtf8(js)).count +
                                   SecretRedactor::redactWithCount(QString::fromUtf8(cfg)).count);
    EXPECT_EQ(p.redactedCount, 3);
    EXPECT_FALSE(p.combinedText.contains(QStringLiteral("abcdefghijklmnop1234")));
}

// A hostile tree: link loops and links out of the tree, FIFOs, sockets and devices named like
// sources, a huge sparse file, a directory of 100,000 files. The load must finish and read
// none of them.
TEST(FileService, HostileTreeNeverFollowsOrOpensSpecialFiles) {
    TempDir outside;
    outside.write("secret.md", "outside the tree");
    TempDir dir;
    dir.write("src/ok.ts", "fine");
    const QByteArray root = QFile::encodeName(dir.path());
    // A link from src back to the root, which would loop forever if followed.
    ASSERT_EQ(::symlink(root.constData(), (root + "/src/loop").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), (root + "/out").constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.file("secret.md")).constData(),
                        (root + "/src/linked.md").constData()),
              0);
    ASSERT_EQ(::mkfifo((root + "/src/pipe.ts").constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = root + "/s.js";
    // The socket is bound only when its path fits sun_path, so a long temporary path leaves no
    // socket instead of failing the test.
    if (sockPath.size() < qsizetype(sizeof(addr.sun_path))) {
        qstrncpy(addr.sun_path, sockPath.constData(), sizeof(addr.sun_path));
        ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    }
    ASSERT_EQ(::symlink("/dev/zero", (root + "/zero.md").constData()), 0);
    {
        QFile huge(dir.file("huge.md"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: no disk used
    }
    QDir().mkpath(dir.file("flat"));
    // A hundred thousand empty files in one folder; the load must still finish, and none of them
    // is expected in the result.
    for (int i = 0; i < 100000; ++i) {
        QFile f(dir.file(QStringLiteral("flat/n%1.txt").arg(i)));
        f.open(QIODevice::WriteOnly);
    }
    const LoadedProject p = load(dir.path());
    ::close(sock);
    // Only the plain source file is read.
    EXPECT_EQ(p.fileNames, QStringList({"src/ok.ts"}));
    EXPECT_FALSE(p.combinedText.contains(QStringLiteral("outside the tree")));
}

TEST(FileService, AnUnlistableSubDirectoryIsSkippedAndTheRestIsRead) {
    // Root is not held back by the mode bits chmod sets, so the folder would still list.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    // As a container's database volume owned by another user leaves a project.
    TempDir dir;
    dir.write("src/ok.ts", "fine");
    dir.write("README.md", "# shop");
    dir.write("db/data/x.ts", "x");
    dir.write("db/init.ts", "create table");
    const QString locked = dir.file("db/data");
    // Mode 0 makes db/data unlistable for the running user.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    LoadedProject p;
    {
        LogCapture log;
        p = load(dir.path());
        EXPECT_EQ(log.count("[snapshot] skipped a directory that cannot be listed: " + locked), 1)
            << log.lines().join('\n').toStdString();
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    // The mode was restored just above so the temporary folder can be removed. db/init.ts beside
    // the locked folder is still read.
    EXPECT_EQ(sorted(p.fileNames), QStringList({"README.md", "db/init.ts", "src/ok.ts"}));
    EXPECT_TRUE(p.combinedText.contains(QStringLiteral("create table")));
}

// A scripted tree: each directory lists exactly the entries given, in that order.
class ScriptedFs final : public FileSystem {
public:
    // Each directory's listing by full path; a path counts as a directory exactly when it has a
    // key here.
    QHash<QString, QList<DirEntry>> dirs;
    // Appends an entry to a directory's listing and gives a new directory an empty listing of its
    // own, so that isDirectory and list know it.
    void add(const QString& dir, const QString& name, DirEntry::Kind kind) {
        dirs[dir].append({dir + "/" + name, name, kind});
        if (kind == DirEntry::Kind::directory)
            dirs.insert(dir + "/" + name, {});
    }
    QSet<QString> unlistable;
    bool isDirectory(const QString& p) const override { return dirs.contains(p); }
    // Fails for paths with no listing and for those marked unlistable.
    std::optional<QList<DirEntry>> list(const QString& d) const override {
        if (!dirs.contains(d) || unlistable.contains(d))
            return std::nullopt;
        return dirs.value(d);
    }
    // Every file has size 1 and text "a", so the listings alone decide the result.
    std::optional<qint64> fileSize(const QString&) const override { return 1; }
    std::optional<QString> readText(const QString&, qint64) const override { return "a"; }
    std::optional<QStringList> readLines(const QString&, qint64) const override { return {}; }
    QString homeDirectory() const override { return {}; }
};

TEST(FileService, UnlistableDirectoriesThroughAFakeListing) {
    // The same rule without relying on permissions: listings that fail at different depths.
    struct Case {
        const char* name;
        QStringList unlistable;
        QStringList files;
    };
    // A failing listing drops that folder and everything below it, while its parents and siblings
    // are still read.
    const Case cases[] = {
        {"nothing fails", {}, {"a.ts", "lib/b.ts", "lib/deep/c.ts"}},
        {"a leaf fails", {"/p/lib/deep"}, {"a.ts", "lib/b.ts"}},
        {"a middle directory fails", {"/p/lib"}, {"a.ts"}},
        {"the root fails", {"/p"}, {}},
    };
    for (const Case& c : cases) {
        auto fs = std::make_shared<ScriptedFs>();
        fs->dirs.insert("/p", {});
        fs->add("/p", "lib", DirEntry::Kind::directory);
        fs->add("/p", "a.ts", DirEntry::Kind::file);
        fs->add("/p/lib", "deep", DirEntry::Kind::directory);
        fs->add("/p/lib", "b.ts", DirEntry::Kind::file);
        fs->add("/p/lib/deep", "c.ts", DirEntry::Kind::file);
        fs->unlistable = QSet<QString>(c.unlistable.begin(), c.unlistable.end());
        LogCapture log;
        const LoadedProject p =
            testing_support::await(FileService::loadProjectSnapshot("/p", {}, fs));
        EXPECT_EQ(sorted(p.fileNames), c.files) << c.name;
        // One line for the directory that failed, none for what lies below it.
        const int skipped = int(log.lines().filter("cannot be listed").size());
        EXPECT_EQ(skipped, c.unlistable.size()) << c.name;
        for (const QString& d : c.unlistable)
            EXPECT_TRUE(log.lines().filter("cannot be listed: " + d).size() == 1) << c.name;
    }
}

TEST(FileService, SoftCapIsCheckedOnlyOnEnteringADirectory) {
    // With 220 files listed before sub, the walk still enters it; with 221 it does not.
    for (const int before : {220, 221}) {
        auto fs = std::make_shared<ScriptedFs>();
        fs->dirs.insert("/p", {});
        for (int i = 0; i < before; ++i)
            fs->add("/p", QStringLiteral("n%1.md").arg(i), DirEntry::Kind::file);
        fs->add("/p", "sub", DirEntry::Kind::directory);
        fs->add("/p/sub", "main.tsx", DirEntry::Kind::file);
        // Entries after the sub-directory are still taken in, past the cap.
        fs->add("/p", "late.md", DirEntry::Kind::file);
        const LoadedProject p =
            testing_support::await(FileService::loadProjectSnapshot("/p", "late late", fs));
        EXPECT_EQ(p.fileNames.contains(QStringLiteral("sub/main.tsx")), before == 220) << before;
        EXPECT_EQ(p.fileNames.first(), "late.md");
    }
}

} // namespace
