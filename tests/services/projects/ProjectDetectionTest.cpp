/*
 * Tests ProjectDetectionService in two ways: directly on its pure parsing and filtering rules, and
 * as full discovery runs over a GeneratedHome written to disk. Discovery reads the disk through
 * SortedFileSystem, which forwards to the local file system but sorts each listing by name and can
 * refuse one directory. It also counts bytes read and directory tests, records the calling
 * threads, and offers hooks that advance a test clock. Each fixture test writes storage files and
 * folders under the home, then calls detect(). detect() points the file system's home at the
 * generated home and runs detectAllNow with the fixture's clock, which a test may replace
 * beforehand. Later sections feed oversized, malformed, looping and slow input and check the byte,
 * depth, path and time budgets, then the line reader on its own, then the asynchronous detectAll.
 */
#include "platform/ForwardingFileSystem.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/ProjectDetectionService.h"

#include "GeneratedHome.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

using namespace std::chrono_literals;
using Service = ProjectDetectionService;

namespace {

// The real disk with listings in name order, so that tests of "the first one wins" do not
// depend on the order the file system happens to return. Optionally moves a test clock on
// each session-log read (after it), counts the bytes read, and notes the threads it is called
// on.
class SortedFileSystem final : public ForwardingFileSystem {
public:
    // Every call goes to the shared local file system; only the overrides below change what the
    // service sees or add bookkeeping.
    SortedFileSystem()
        : ForwardingFileSystem(*LocalFileSystem::shared()) {}

    bool isDirectory(const QString& path) const override {
        // Counted so a test can bound how many paths discovery checks. The counter is atomic
        // because discovery may call from a worker thread.
        ++directoryTests;
        return target().isDirectory(path);
    }
    std::optional<QList<DirEntry>> list(const QString& directory) const override {
        // Records the caller's thread on every listing, so the threading test can check that no
        // listing ran on the test's own thread.
        note();
        // Refusal is an exact string match, so a path spelled with a trailing slash is not
        // refused. It looks to the service like a directory that could not be read.
        if (directory == refused)
            return std::nullopt;
        auto entries = target().list(directory);
        // Sorting happens only when the listing succeeded; a failed listing passes through as
        // nullopt.
        if (entries)
            std::sort(entries->begin(), entries->end(),
                      [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
        return entries;
    }
    std::optional<FirstLines> readFirstLines(const QString& path,
                                             const LineLimits& limits) const override {
        // The limits are copied and their stop check is wrapped, so the chunk hook runs before
        // every check that the reader makes.
        LineLimits watched = limits;
        // The caller's limits are captured by reference, which holds only because the wrapped copy
        // is used inside the forwarded call below. An empty caller stop gives false, so the
        // wrapper never ends a read on its own.
        watched.stop = [this, &limits] {
            if (onChunk)
                onChunk();
            return limits.stop && limits.stop();
        };
        auto lines = target().readFirstLines(path, watched);
        // Runs after the read, whether it succeeded or not, so a clock moved here is seen only by
        // the service's later checks.
        if (onSessionRead)
            onSessionRead();
        // Only successful reads are counted. Per-path bytes overwrite any earlier value for that
        // path; the total keeps accumulating across calls.
        if (lines) {
            std::lock_guard lock(mutex);
            logBytes[path] = lines->bytesRead;
            bytesRead += lines->bytesRead;
        }
        return lines;
    }
    std::optional<QString> readText(const QString& path, qint64 maxBytes) const override {
        // Whole-file reads add to the same total as session logs, so one figure can be compared
        // with the discovery's budget of record bytes.
        auto text = target().readText(path, maxBytes);
        if (text) {
            std::lock_guard lock(mutex);
            // Counts the text re-encoded as UTF-8, not the file's size on disk.
            bytesRead += text->toUtf8().size();
        }
        return text;
    }
    // The home the service asks for. It is empty until a test sets it, and detect() sets it again
    // on every call.
    QString homeDirectory() const override { return home; }

    QString home;
    QString refused; // a directory whose listing is refused
    // Runs once after each readFirstLines call, whether the read succeeded or failed.
    std::function<void()> onSessionRead;
    std::function<void()> onChunk; // before each read of a session log's next chunk
    // Guards bytesRead, logBytes and threads, which the service may update from several threads.
    // These members are mutable because the const overrides change them.
    mutable std::mutex mutex;
    mutable qint64 bytesRead = 0;            // by the record readers, in all
    mutable QHash<QString, qint64> logBytes; // by session log
    // Atomic rather than mutex-guarded, since it is only ever incremented and read.
    mutable std::atomic<int> directoryTests{0};
    mutable QSet<QThread*> threads;

private:
    // Called from list() only, so the threading test sees only the threads that listed
    // directories.
    void note() const {
        std::lock_guard lock(mutex);
        threads.insert(QThread::currentThread());
    }
};

// Returns 0 on success and -1 on failure, as mkfifo does. A FIFO named like a storage file would
// make a plain open-for-read wait for a writer, which is why these tests use them.
int makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600);
}

// The target need not exist, so two calls can build a pair of links that point at each other.
int makeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData());
}

// Reads the service's clock on each call. Tests replace the fixture's copy to freeze time or move
// it forward.
Service::Now steadyNow() {
    return [] { return Service::Clock::now(); };
}

// Paths and sources of a result, for compact comparisons.
QList<QPair<QString, QString>> found(const QList<DetectedProject>& projects) {
    // Keeps order and duplicates, so a comparison checks precedence and dedupe as well as content.
    QList<QPair<QString, QString>> out;
    for (const DetectedProject& p : projects)
        out.append({p.path(), p.source()});
    return out;
}

class ProjectDetectionTest : public testing::Test {
protected:
    // fs.home is reset on every call because a test may point it at another home in between (see
    // the bare home below).
    QList<DetectedProject> detect() {
        fs.home = home.path();
        return Service::detectAllNow(fs, home.path(), now);
    }
    QList<QPair<QString, QString>> detectFound() { return found(detect()); }

    GeneratedHome home;
    SortedFileSystem fs;
    // Taken by value in detect(), so a test must reassign it before calling detect for the new
    // clock to apply.
    Service::Now now = steadyNow();
};

// ---- The pure parts

TEST(ProjectDetectionRules, WorkspaceJsonGivesTheFolderOfAFileUriOnly) {
    // An empty optional means the workspace JSON names no usable local folder.
    struct Case {
        const char* json;
        std::optional<QString> path;
    };
    // The scheme is matched case-insensitively and the path is percent-decoded. Only a string
    // under the top-level "folder" key counts. Remote URIs, "workspace" files, wrong types,
    // arrays, truncated or empty text and nested keys give nothing. With a duplicated key, the
    // later value wins.
    const Case cases[] = {
        {R"({"folder":"file:///home/a/my%20app"})", QStringLiteral("/home/a/my app")},
        {R"({"folder":"file:///home/a/caf%C3%A9%23%25"})", QStringLiteral("/home/a/café#%")},
        {R"({"folder":"FILE:///home/a/shop"})", QStringLiteral("/home/a/shop")},
        {R"({"folder":"vscode-remote://ssh-remote%2Bbox/home/a/app"})", std::nullopt},
        {R"({"workspace":"file:///home/a/all.code-workspace"})", std::nullopt},
        {R"({"folder":42})", std::nullopt},
        {R"(["file:///home/a/app"])", std::nullopt},
        {R"({"folder":"file:///home/a/app")", std::nullopt},
        {"", std::nullopt},
        {R"({"settings":{"folder":"file:///home/a/app"}})", std::nullopt},
        {R"({"folder":"file:///home/a/one","folder":"file:///home/a/two"})",
         QStringLiteral("/home/a/two")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Service::pathFromWorkspaceJson(QString::fromUtf8(c.json)), c.path) << c.json;
    // kMaxJsonDepth arrays around the object put the object one level past the limit, so even a
    // valid URI is refused.
    const QString deep = QString(Service::kMaxJsonDepth, QLatin1Char('[')) +
                         R"({"folder":"file:///home/a/app"})" +
                         QString(Service::kMaxJsonDepth, QLatin1Char(']'));
    EXPECT_EQ(Service::pathFromWorkspaceJson(deep), std::nullopt);
}

TEST(ProjectDetectionRules, PathsFromJsonWalksDepthFirstInDocumentOrder) {
    // Matches sit at several depths. Non-string values, a key spelled with an escape, and an
    // object held under the key itself test how the walk treats each kind of value.
    const std::string text = R"({
        "cwd": "/a",
        "nested": {"items": [{"cwd": "/b"}, {"other": {"cwd": "/c"}}]},
        "cwd2": "/not-a-key",
        "list": [{"cwd": ["/in-a-list"]}, {"cwd": {"cwd": "/inside-an-object"}}],
        "last": {"cwd": 7, "deeper": {"cwd": "/d"}},
        "escaped": {"\u0063wd": "/e"}
    })";
    // Only string values count, so the array and the number 7 under "cwd" give nothing. An object
    // under "cwd" is entered, which yields "/inside-an-object". The escaped key decodes to "cwd"
    // and matches.
    EXPECT_EQ(Service::pathsFromJson(text, {QStringLiteral("cwd")}),
              QStringList({"/a", "/b", "/c", "/inside-an-object", "/d", "/e"}));
    // Any key in the set matches, and results follow document order, not the order of the key
    // list: "/not-a-key" lands between "/c" and "/inside-an-object".
    EXPECT_EQ(Service::pathsFromJson(text, {QStringLiteral("cwd2"), QStringLiteral("cwd")}),
              QStringList({"/a", "/b", "/c", "/not-a-key", "/inside-an-object", "/d", "/e"}));
    // A text that is not one JSON value gives nothing, not what came before the fault.
    for (const char* bad : {R"({"cwd":"/a"} {"cwd":"/b"})", R"({"cwd":"/a",)", "\xff", ""})
        EXPECT_TRUE(Service::pathsFromJson(bad, {QStringLiteral("cwd")}).isEmpty()) << bad;
}

TEST(ProjectDetectionRules, PathsFromJsonGivesUpOnNestingBeyondTheLimit) {
    // nested(n) gives n arrays plus one object, so the object sits at depth n + 1.
    const auto nested = [](int arrays) {
        return std::string(size_t(arrays), '[') + R"({"cwd":"/deep"})" +
               std::string(size_t(arrays), ']');
    };
    // The object inside the arrays is one level more.
    EXPECT_EQ(Service::pathsFromJson(nested(Service::kMaxJsonDepth - 1), {QStringLiteral("cwd")}),
              QStringList{"/deep"});
    // One more array puts the object at kMaxJsonDepth + 1, past the limit, so the whole text gives
    // nothing.
    EXPECT_TRUE(
        Service::pathsFromJson(nested(Service::kMaxJsonDepth), {QStringLiteral("cwd")}).isEmpty());
    // Two million levels, either balanced or only opened, must also come back empty.
    EXPECT_TRUE(Service::pathsFromJson(nested(2'000'000), {QStringLiteral("cwd")}).isEmpty());
    EXPECT_TRUE(
        Service::pathsFromJson(std::string(2'000'000, '{'), {QStringLiteral("cwd")}).isEmpty());
}

TEST(ProjectDetectionRules, TheSystemsRootsAndTheHomeAreOffLimits) {
    const QString home = QStringLiteral("/home/ada");
    // The root is matched in every spelling, along with /proc, /sys, /dev, /run and anything below
    // them. The home itself is matched after "//", "." and ".." are normalized. Relative and empty
    // paths are also off limits.
    for (const char* path : {"/",
                             "//",
                             "/.",
                             "/usr/..",
                             "/proc",
                             "/proc/",
                             "/proc/1/cwd",
                             "/sys",
                             "/sys/kernel",
                             "/dev",
                             "/dev/shm/x",
                             "/run",
                             "/run/user/1000",
                             "/usr/../run",
                             "/home/ada",
                             "/home/ada/",
                             "/home//ada/.",
                             "/home/ada/src/..",
                             "relative/app",
                             "./app",
                             ""})
        EXPECT_TRUE(Service::isOffLimits(QString::fromLatin1(path), home)) << path;
    // Matching is by whole path components: "/home/adam", "/processes" and "/opt/proc" pass, and
    // so does the home's parent "/home".
    for (const char* path : {"/home/ada/src/app", "/home/adam", "/home", "/srv/app", "/processes",
                             "/system/app", "/devel/app", "/runner/app", "/opt/proc"})
        EXPECT_FALSE(Service::isOffLimits(QString::fromLatin1(path), home)) << path;
    // A trailing slash on the home argument does not change the comparison.
    EXPECT_TRUE(Service::isOffLimits(QStringLiteral("/home/ada"), QStringLiteral("/home/ada/")));
}

TEST(ProjectDetectionRules, MarkersAreTheTwentyExactNames) {
    // Each marker is paired with an unrelated name, showing that one marker anywhere in the
    // listing is enough.
    for (const char* marker : {".git",
                               ".codex",
                               ".claude",
                               "pubspec.yaml",
                               "package.json",
                               "pnpm-lock.yaml",
                               "yarn.lock",
                               "package-lock.json",
                               "pyproject.toml",
                               "requirements.txt",
                               "Cargo.toml",
                               "go.mod",
                               "Package.swift",
                               "project.pbxproj",
                               "README.md",
                               "lib",
                               "src",
                               "app",
                               "ios",
                               "macos"})
        EXPECT_TRUE(Service::hasProjectMarker({QString::fromLatin1(marker), "notes.txt"}))
            << marker;
    // Names are compared exactly and case-sensitively, so "readme.md" and ".GIT" are not markers.
    for (const char* other : {"readme.md", "README", "Src", "cargo.toml", ".GIT", "notes.txt"})
        EXPECT_FALSE(Service::hasProjectMarker({QString::fromLatin1(other)})) << other;
    // An empty listing has no marker.
    EXPECT_FALSE(Service::hasProjectMarker({}));
}

TEST(ProjectDetectionRules, SkippedDirectoriesOfTheCodexScan) {
    // Any name starting with a dot is skipped, not only the ones listed.
    for (const char* name : {".hidden", ".codex", "node_modules", "Pods", "build", "dist"})
        EXPECT_TRUE(Service::shouldSkipDirectory(QString::fromLatin1(name))) << name;
    // Case and whole-name matching: "Build", "pods" and "distance" are entered.
    for (const char* name : {"src", "Build", "pods", "distance", "app"})
        EXPECT_FALSE(Service::shouldSkipDirectory(QString::fromLatin1(name))) << name;
}

TEST(ProjectDetectionRules, DedupeKeepsTheFirstOfEachExactPath) {
    // Paths are compared as exact strings: a trailing slash or a change of case makes a distinct
    // entry.
    const QList<DetectedProject> in{{"/a/shop", "Cursor"},
                                    {"/a/shop/", "Codex"},
                                    {"/a/shop", "Claude Code"},
                                    {"/a/Shop", "VS Code"}};
    // Only the third entry is dropped. The first entry's "Cursor" label stands, and the input's
    // order is kept.
    EXPECT_EQ(found(Service::dedupe(in)),
              (QList<QPair<QString, QString>>{
                  {"/a/shop", "Cursor"}, {"/a/shop/", "Codex"}, {"/a/Shop", "VS Code"}}));
    // name() is the last path component; a trailing slash is ignored, and a bare name is its own
    // name.
    EXPECT_EQ(DetectedProject("/a/shop/", "Manual").name(), "shop");
    EXPECT_EQ(DetectedProject("/a/shop", "Manual").name(), "shop");
    EXPECT_EQ(DetectedProject("shop", "Manual").name(), "shop");
}

// ---- Discovery over a generated home

TEST_F(ProjectDetectionTest, NothingPresentFindsNothing) {
    // Storage folders with no records, and a folder with no marker, contribute nothing.
    EXPECT_TRUE(detect().isEmpty());
    // Empty storage folders must not produce a result either.
    home.dir(".claude/projects");
    home.dir(".codex/ambient-suggestions");
    home.dir(GeneratedHome::kCursorLinux);
    home.dir("Documents/notes");
    EXPECT_TRUE(detect().isEmpty());
}

TEST_F(ProjectDetectionTest, EditorWorkspacesNeedNoMarkerAndDecodeTheirUri) {
    // The folder holds only notes.txt and has no marker, yet the workspace record alone is enough.
    const QString plain = home.project("work/my app #1", {"notes.txt"});
    home.workspaceFor(GeneratedHome::kCursorLinux, "a", plain);
    // The remote URI, the missing folder and the invalid JSON are each passed over. Because
    // workspaces are read in sorted order a to e, "after" proves that reading went on past them.
    home.workspace(GeneratedHome::kCursorLinux, "b",
                   R"({"folder":"vscode-remote://ssh-remote%2Bbox/home/a/app"})");
    home.workspace(GeneratedHome::kCursorLinux, "c",
                   R"({"folder":"file:///no/such/folder/anywhere"})");
    home.workspace(GeneratedHome::kCursorLinux, "d", "{not json");
    const QString after = home.project("work/after");
    home.workspaceFor(GeneratedHome::kCursorLinux, "e", after);
    EXPECT_EQ(detectFound(),
              (QList<QPair<QString, QString>>{{plain, "Cursor"}, {after, "Cursor"}}));
}

TEST_F(ProjectDetectionTest, AWorkspaceFileThatIsNotUtf8EndsThatEditorOnly) {
    const QString before = home.project("code/before");
    const QString after = home.project("code/after");
    const QString other = home.project("code/other");
    home.workspaceFor(GeneratedHome::kCodeLinux, "a", before);
    // Invalid UTF-8 ends the reading of Code's Linux storage, so workspace c is lost. The Codium
    // location is still read, under the same "VS Code" label.
    home.workspace(GeneratedHome::kCodeLinux, "b", "{\"folder\":\"file:///tmp/\xff\xfe\"}");
    home.workspaceFor(GeneratedHome::kCodeLinux, "c", after);
    home.workspaceFor(GeneratedHome::kCodium, "a", other);
    EXPECT_EQ(detectFound(),
              (QList<QPair<QString, QString>>{{before, "VS Code"}, {other, "VS Code"}}));
}

TEST_F(ProjectDetectionTest, LinuxEditorLocationsFollowTheirMacTwins) {
    struct Location {
        QString storage;
        QString label;
    };
    // The list is in precedence order; each location's projects carry the label given here.
    const QList<Location> locations{
        {GeneratedHome::kCursorMac, "Cursor"}, {GeneratedHome::kCursorLinux, "Cursor"},
        {GeneratedHome::kCodeMac, "VS Code"},  {GeneratedHome::kCodeLinux, "VS Code"},
        {GeneratedHome::kCodium, "VS Code"},   {GeneratedHome::kCodeOss, "VS Code"}};
    // Written last to first: the result follows the order of precedence, not of writing.
    QList<QPair<QString, QString>> expected;
    // Each location gets a project with only notes.txt. Prepending while looping backwards
    // rebuilds the precedence order.
    for (int i = int(locations.size()) - 1; i >= 0; --i) {
        const QString own = home.project(QStringLiteral("src/only%1").arg(i), {"notes.txt"});
        home.workspaceFor(locations[i].storage, "own", own);
        expected.prepend({own, locations[i].label});
    }
    // One folder known to every editor keeps the first source, Cursor's Mac storage.
    const QString shared = home.project("src/shared");
    // Every location records the same folder; dedupe keeps only the first.
    for (const Location& l : locations)
        home.workspaceFor(l.storage, "shared", shared);
    // Cursor's Mac storage is listed sorted, so "own" comes before "shared", which puts the shared
    // folder at index 1.
    expected.insert(1, {shared, "Cursor"});
    EXPECT_EQ(detectFound(), expected);
}

TEST_F(ProjectDetectionTest, PrecedenceIsEditorsThenCodexThenClaudeThenTheScans) {
    // The folder qualifies for every source: both agent records and both folder scans.
    const QString app = home.project("projects/app", {".claude/", ".codex/", "README.md"});
    home.claudeSession("-p-app", "1.jsonl", {GeneratedHome::cwdLine(app)});
    // With a Claude session and a Codex record, the Codex record wins.
    home.codexProcesses({app});
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{app, "Codex"}}));
    // Each editor added then takes over the label: VS Code over Codex, then Cursor over VS Code.
    home.workspaceFor(GeneratedHome::kCodeLinux, "w", app);
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{app, "VS Code"}}));
    home.workspaceFor(GeneratedHome::kCursorLinux, "w", app);
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{app, "Cursor"}}));

    // Without the agents' records, the folder scans still find it: Claude Code's first.
    GeneratedHome bare;
    // A fresh home with no records, where only the two folder scans can find the folder.
    const QString scanned = bare.project("projects/app", {".claude/", ".codex/"});
    // Discovery is pointed at the bare home; the next detect() points it back.
    fs.home = bare.path();
    EXPECT_EQ(found(Service::detectAllNow(fs, bare.path(), now)),
              (QList<QPair<QString, QString>>{{scanned, "Claude Code"}}));
}

TEST_F(ProjectDetectionTest, SessionLogsAreReadForTheirFirstTwelveLines) {
    const QString early = home.project("dev/early");
    const QString twelfth = home.project("dev/twelfth");
    const QString late = home.project("dev/late");
    // Lines that are not JSON, or that lack a cwd, are passed over but still count toward the
    // twelve.
    QList<QByteArray> lines{"not json at all", R"({"type":"summary"})"};
    lines << GeneratedHome::cwdLine(early);
    while (lines.size() < 11)
        lines << R"({"type":"assistant"})";
    lines << GeneratedHome::cwdLine(twelfth) << GeneratedHome::cwdLine(late);
    home.claudeSession("-dev", "a.jsonl", lines);
    EXPECT_EQ(detectFound(),
              (QList<QPair<QString, QString>>{{early, "Claude Code"}, {twelfth, "Claude Code"}}));
}

TEST_F(ProjectDetectionTest, AgentRecordsNeedAnExistingFolderThatLooksLikeAProject) {
    // It exists but has no marker, while "gone" does not exist; neither qualifies from either
    // agent's records.
    const QString notes = home.project("git/notes", {"notes.txt"});
    const QString gone = home.at("git/gone");
    home.claudeSession("-git", "a.jsonl",
                       {GeneratedHome::cwdLine(notes), GeneratedHome::cwdLine(gone)});
    home.codexProcesses({notes, gone});
    EXPECT_TRUE(detect().isEmpty());
    // With a marker the folder qualifies. Both agents recorded it, and Codex's label wins by
    // precedence.
    home.write("git/notes/README.md", "# Notes\n");
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{notes, "Codex"}}));
}

TEST_F(ProjectDetectionTest, MarkersBeyondTheFirstEightyOneNamesAreNotSeen) {
    // Listed in name order here: 120 plain files come before the marker.
    QStringList many;
    // Zero-padded names make name order match numeric order, and all of them sort before "src".
    for (int i = 0; i < 120; ++i)
        many << QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0'));
    const QString crowded = home.project("repos/crowded", QStringList(many) << "src/");
    // edge holds 80 files, so "src" is its 81st name and is seen. late holds 81, so "src" is the
    // 82nd and is missed, as it is in crowded.
    const QString edge = home.project("repos/edge", many.mid(0, 80) << "src/");
    const QString late = home.project("repos/late", many.mid(0, 81) << "src/");
    home.codexProcesses({crowded, edge, late});
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{edge, "Codex"}}));
}

TEST_F(ProjectDetectionTest, CodexStorageReadsProcessesAndAtMostSixtySuggestionFiles) {
    const QString nested = home.project("work/nested");
    // The cwd sits inside an array and objects, showing the process file is searched at any depth.
    // It is listed first in the result, ahead of the suggestions.
    home.write(".codex/process_manager/chat_processes.json",
               QByteArray(R"({"a":[{"b":{"cwd":")") + nested.toUtf8() + R"("}}]})");
    QList<QPair<QString, QString>> expected{{nested, "Codex"}};
    // 65 suggestion folders s00 to s64 are written; in sorted order only s00 to s59 are read.
    for (int i = 0; i < 65; ++i) {
        const QString root =
            home.project(QStringLiteral("work/s%1").arg(i, 2, 10, QLatin1Char('0')));
        home.codexSuggestion(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')), root);
        if (i < 60)
            expected.append({root, "Codex"});
    }
    // Entries that are not suggestion folders do not count.
    home.write(".codex/ambient-suggestions/a-file", "x");
    // "a-file" and "empty" sort before "s00". Had they counted toward the sixty, s58 and s59 would
    // have been missed.
    home.dir(".codex/ambient-suggestions/empty");
    EXPECT_EQ(detectFound(), expected);
}

TEST_F(ProjectDetectionTest, CodexJsonOverAMillionBytesIsSkipped) {
    const QString app = home.project("work/app");
    QByteArray text = QByteArray(R"({"cwd":")") + app.toUtf8() + R"(","pad":")";
    // The padding is sized so that the closing quote and brace bring the text to exactly one
    // million bytes.
    text += QByteArray(1'000'000 - text.size() - 2, 'x') + "\"}";
    ASSERT_EQ(text.size(), 1'000'000);
    home.write(".codex/process_manager/chat_processes.json", text);
    // One million bytes is still accepted.
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{app, "Codex"}}));
    // One inserted space keeps the JSON valid but makes it 1,000,001 bytes, and the file is then
    // skipped.
    home.write(".codex/process_manager/chat_processes.json", text.insert(1, ' '));
    EXPECT_TRUE(detect().isEmpty());
}

TEST_F(ProjectDetectionTest, AtMostNinetySessionFilesAreRead) {
    QList<QPair<QString, QString>> expected;
    // The logs sit in folders -0 to -9, ten to a folder; in sorted order p00 to p89 are read.
    for (int i = 0; i < 95; ++i) {
        const QString name = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString app = home.project("work/" + name);
        home.claudeSession(QStringLiteral("-%1").arg(i / 10), name + ".jsonl",
                           {GeneratedHome::cwdLine(app)});
        // Not counted: a log of another kind and a folder of its own.
        home.write(QStringLiteral(".claude/projects/-%1/%2.txt").arg(i / 10).arg(name), "x");
        // Each .txt file sorts after its .jsonl file and does not count toward the ninety.
        if (i < 90)
            expected.append({app, "Claude Code"});
    }
    EXPECT_EQ(detectFound(), expected);
}

TEST_F(ProjectDetectionTest, FolderScansStopThreeLevelsDown) {
    // Counted from the scan root Documents, tools, x and app are levels one to three, so app is
    // found and y/deep, one level lower, is not.
    const QString three = home.project("Documents/tools/x/app", {".claude/"});
    home.project("Documents/tools/x/y/deep", {".claude/"});
    // a, b and c are three levels under code, so c is found, while c2/d is at level four.
    const QString linux = home.project("code/a/b/c", {".claude/"});
    home.project("code/a/b/c2/d", {".claude/"});
    // Hidden folders and node_modules are never entered.
    home.project("Documents/.cache/app", {".claude/"});
    // Both of these would qualify if their folders were entered.
    home.project("Documents/node_modules/pkg", {".claude/"});
    // A folder with .claude is recorded and not searched further.
    home.project("Documents/tools/x/app/inner", {".claude/"});
    // The "inner" folder is absent from the result.
    EXPECT_EQ(detectFound(),
              (QList<QPair<QString, QString>>{{three, "Claude Code"}, {linux, "Claude Code"}}));
}

TEST_F(ProjectDetectionTest, CodexFoldersAreFoundByMarkersOnlyUnderDocumentsCodex) {
    // Under Documents/Codex an ordinary marker such as package.json is enough; under Projects the
    // same folder is ignored.
    const QString underCodex = home.project("Documents/Codex/site", {"package.json"});
    home.project("Projects/site", {"package.json"});
    // Outside Documents/Codex a ".codex" entry is needed, and a plain file of that name is enough.
    const QString marked = home.project("Projects/marked", {".codex"});
    // build and dist are skipped even when what lies inside would qualify.
    home.project("Projects/build/skipped", {".codex/"});
    home.project("Documents/Codex/dist/skipped", {"package.json"});
    const QString linux = home.project("work/tool", {".codex/"});
    // Documents holds Documents/Codex: the second root finds nothing new there.
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{
                                 {underCodex, "Codex"}, {marked, "Codex"}, {linux, "Codex"}}));
}

TEST_F(ProjectDetectionTest, ARootThatQualifiesIsRecordedItself) {
    // The scan root itself qualifies through .claude, so nothing beneath it is searched.
    const QString root = home.project("src", {".claude/", "a/"});
    home.project("src/a/b", {".claude/"});
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{root, "Claude Code"}}));
}

TEST_F(ProjectDetectionTest, EachProjectGetsTheLabelOfItsTopLevelFiles) {
    struct Case {
        QString folder;
        QList<QPair<QString, QByteArray>> files;
        QString stack;
    };
    // A package.json of about 250 KB naming Next.js does not yield the Next.js label; the stack
    // comes from index.html instead.
    const QByteArray hugeNext =
        QByteArray(R"({"dependencies":{"next":"14"},"pad":")") + QByteArray(250'000, 'x') + "\"}";
    // Only top-level files count: a package.json in a subfolder, or a README mentioning Tailwind,
    // leaves the label "Unknown". A vite config whose text contains "bootstrap" adds the Bootstrap
    // suffix.
    const QList<Case> cases{
        {"next",
         {{"package.json", R"({"dependencies":{"next":"14","tailwindcss":"3"}})"}},
         "Next.js + Tailwind"},
        {"huge",
         {{"package.json", hugeNext}, {"index.html", "<html></html>"}},
         "Vanilla HTML/CSS/JS"},
        {"vite",
         {{"vite.config.js", "bootstrap"}, {"main.js", ""}},
         "Vanilla HTML/CSS/JS + Bootstrap"},
        {"nested", {{"web/package.json", R"({"dependencies":{"react":"18"}})"}}, "Unknown"},
        {"plain", {{"README.md", "# Tailwind"}}, "Unknown"},
    };
    QList<QPair<QString, QString>> expected;
    for (const Case& c : cases) {
        // The ".codex" marker makes the Codex scan find each folder under work.
        const QString path = home.project("work/" + c.folder, {".codex"});
        for (const auto& [name, text] : c.files)
            home.write("work/" + c.folder + "/" + name, text);
        expected.append({path, c.stack});
    }
    QList<QPair<QString, QString>> labels;
    for (const DetectedProject& p : detect())
        labels.append({p.path(), p.stack()});
    // The scan's listing order is the file system's; compare as sets.
    EXPECT_EQ(QSet(labels.begin(), labels.end()), QSet(expected.begin(), expected.end()));
}

TEST_F(ProjectDetectionTest, SlowStorageReadersLeaveNoTimeForTheScans) {
    const QString recorded = home.project("dev/recorded");
    home.claudeSession("-dev", "a.jsonl", {GeneratedHome::cwdLine(recorded)});
    home.project("Documents/scanned", {".claude/", ".codex/"});
    std::atomic<int> offsetMs{0};
    now = [&offsetMs] {
        return Service::Clock::now() + std::chrono::milliseconds(offsetMs.load());
    };
    // The single session read moves the clock 3.1 s ahead of real time, and both scans then report
    // nothing.
    fs.onSessionRead = [&offsetMs] { offsetMs += 3100; };
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{recorded, "Claude Code"}}));
    // With the hook removed, time passes normally and both scans find the folder.
    fs.onSessionRead = {};
    EXPECT_EQ(detectFound().size(), 2);
}

TEST_F(ProjectDetectionTest, AScanOutOfBudgetReturnsWhatItFoundSoFar) {
    const QString first = home.project("Documents/a", {".claude/"});
    home.project("Documents/b", {".claude/"});
    int calls = 0;
    // The clock passes the deadline after the first project.
    now = [&calls] { return Service::Clock::now() + (++calls > 4 ? 1h : 0h); };
    // Budget and clock are passed to the scan directly, bypassing full discovery.
    const auto result = Service::scanForClaudeProjects(fs, {home.at("Documents")}, 3s, now);
    EXPECT_EQ(found(result), (QList<QPair<QString, QString>>{{first, "Claude Code"}}));
    // A budget of zero is accepted and returns an empty list.
    EXPECT_TRUE(
        Service::scanForCodexProjects(fs, {home.at("Documents")}, 0ms, steadyNow()).isEmpty());
}

// ---- Bad input

TEST_F(ProjectDetectionTest, HostileStorageFilesContributeNothing) {
    // This project is recorded in several unreadable or oversized files, and once more in one
    // readable log.
    const QString good = home.project("work/good");
    const QString sessions = home.dir(".claude/projects/-hostile");

    // A 50 MB workspace.json and a session log whose first line is 100 MB (sparse files).
    {
        // Resizing after the short write pads with zeros, so the string is never closed. write
        // returns the file's path, which QFile reopens here.
        QFile big(
            home.write(GeneratedHome::kCursorLinux + "/big/workspace.json", "{\"folder\":\""));
        ASSERT_TRUE(big.open(QIODevice::ReadWrite));
        ASSERT_TRUE(big.resize(50LL * 1024 * 1024));
        QFile line(home.write(".claude/projects/-hostile/long.jsonl", "{\"cwd\":\""));
        ASSERT_TRUE(line.open(QIODevice::ReadWrite));
        ASSERT_TRUE(line.resize(100LL * 1024 * 1024));
    }
    // JSON nested 100,000 deep, in every kind of storage file.
    const QByteArray deep =
        QByteArray(100000, '[') + "{\"cwd\":\"" + good.toUtf8() + "\"}" + QByteArray(100000, ']');
    // The Codex file would label good as "Codex" by precedence, so an expected label of "Claude
    // Code" shows that this file gave nothing.
    home.write(".codex/process_manager/chat_processes.json", deep);
    home.claudeSession("-deep", "deep.jsonl", {deep});
    home.workspace(GeneratedHome::kCodeLinux, "deep", deep);
    // Binary and truncated files.
    home.claudeSession("-bin", "bin.jsonl", {QByteArray("\x00\xff\xfe{\"cwd\":", 10)});
    // The text ends in the middle of the URI string.
    home.workspace(GeneratedHome::kCodeMac, "cut", "{\"folder\":\"file:///ho");
    // FIFOs named like storage files, and a looping link as a recorded folder and a scan root.
    home.dir(GeneratedHome::kCodium + "/fifo");
    // The test only returns if each FIFO is passed over instead of read.
    ASSERT_EQ(makeFifo(home.at(GeneratedHome::kCodium + "/fifo/workspace.json")), 0);
    ASSERT_EQ(makeFifo(sessions + "/fifo.jsonl"), 0);
    home.dir(".codex/ambient-suggestions/fifo");
    ASSERT_EQ(makeFifo(home.at(".codex/ambient-suggestions/fifo/ambient-suggestions.json")), 0);
    const QString loopA = home.at("work/loop-a");
    const QString loopB = home.at("work/loop-b");
    // loop-a points at loop-b and loop-b at loop-a, so neither resolves. "again" points back at
    // Documents, which closes a cycle for the folder scan.
    ASSERT_EQ(makeLink(loopB, loopA), 0);
    ASSERT_EQ(makeLink(loopA, loopB), 0);
    ASSERT_EQ(makeLink(home.at("Documents"), home.dir("Documents") + "/again"), 0);
    home.claudeSession("-loop", "loop.jsonl", {GeneratedHome::cwdLine(loopA)});
    home.workspaceFor(GeneratedHome::kCodeOss, "loop", loopA);
    // A project whose manifest is a FIFO still gets a label.
    const QString fifoProject = home.project("work/fifo-manifest", {".codex/", "index.html"});
    // package.json is a FIFO, so the label has to come from index.html.
    ASSERT_EQ(makeFifo(fifoProject + "/package.json"), 0);
    // One readable record among them all.
    home.claudeSession("-good", "good.jsonl", {GeneratedHome::cwdLine(good)});

    // Claude's records precede the scans, so the FIFO project is at index 1.
    const QList<DetectedProject> result = detect();
    EXPECT_EQ(found(result),
              (QList<QPair<QString, QString>>{{good, "Claude Code"}, {fifoProject, "Codex"}}));
    EXPECT_EQ(result.at(1).stack(), "Vanilla HTML/CSS/JS");
}

// Logs of deeply nested JSON and of multi-megabyte tool output, and records naming the
// system's roots and the home: the call returns having read little of them, offers none of
// the roots, and still finds the real projects recorded among the hostile lines.
TEST_F(ProjectDetectionTest, HostileLogsCostLittleAndHideNoRealProject) {
    // Time stands still: only the budgets of bytes and depth end the reading here.
    const Service::Clock::time_point frozen = Service::Clock::now();
    // A frozen clock removes time as a limit, leaving only the budgets of bytes and depth.
    now = [frozen] { return frozen; };
    // Returns the real projects in the order in which detection is expected to report them.
    const QStringList real = home.fillHostile(GeneratedHome::HostileShape{});
    QList<QPair<QString, QString>> expected;
    for (const QString& p : real)
        expected.append({p, "Claude Code"});
    EXPECT_EQ(detectFound(), expected);
    // Each log's own read is checked against the per-log cap, and the sum of all reads against the
    // discovery's cap.
    for (auto it = fs.logBytes.cbegin(); it != fs.logBytes.cend(); ++it)
        EXPECT_LE(it.value(), Service::kMaxSessionLogBytes) << it.key().toStdString();
    EXPECT_LE(fs.bytesRead, Service::kMaxRecordBytes);
}

// A record that names thousands of folders costs no more than the discovery's share of looks.
TEST_F(ProjectDetectionTest, ThousandsOfRecordedFoldersAreLookedAtInPart) {
    const QString app = home.project("work/app");
    QStringList cwds{app};
    // The real project comes first, followed by three times as many missing folders as discovery
    // may look at.
    for (int i = 0; i < 3 * Service::kMaxPathsLooked; ++i)
        cwds << home.at(QStringLiteral("gone/%1").arg(i));
    home.codexProcesses(cwds);
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{app, "Codex"}}));
    // The margin of 100 allows for directory tests made beyond the recorded paths.
    EXPECT_LT(fs.directoryTests, Service::kMaxPathsLooked + 100);
}

// Past the discovery's budget of bytes no further log is read, whatever its size.
TEST_F(ProjectDetectionTest, RecordsAreReadWithinTheDiscoverysBytes) {
    // Every log takes a full per-log share, so only the quotient fits in the budget. For example,
    // if that quotient were 8, twelve logs would be written and eight read.
    const int logs = int(Service::kMaxRecordBytes / Service::kMaxSessionLogBytes) + 4;
    for (int i = 0; i < logs; ++i) {
        const QString name = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString app = home.project("work/" + name);
        // One record, then a line of 100 MB (a sparse file: no disk is used).
        QFile log(home.claudeSession("-big", name + ".jsonl", {GeneratedHome::cwdLine(app)}));
        ASSERT_TRUE(log.open(QIODevice::ReadWrite));
        ASSERT_TRUE(log.resize(100LL * 1024 * 1024));
    }
    const Service::Clock::time_point frozen = Service::Clock::now();
    // The clock is frozen so that only the byte budget limits reading.
    now = [frozen] { return frozen; };
    const auto result = detect();
    EXPECT_EQ(result.size(), logs - 4);
    // logBytes has one entry per log that was read, so this counts logs begun, not projects found.
    EXPECT_EQ(fs.logBytes.size(), logs - 4);
    EXPECT_LE(fs.bytesRead, Service::kMaxRecordBytes);
}

// A log that reads slowly is left after its share of time, and none is begun once the
// discovery's time is up; what was found stays.
TEST_F(ProjectDetectionTest, SlowLogsAreReadWithinTheirTime) {
    // Twenty logs, each large enough that reading it is ended by time rather than by its own size.
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString app = home.project("work/" + name);
        QFile log(home.claudeSession("-slow", name + ".jsonl", {GeneratedHome::cwdLine(app)}));
        ASSERT_TRUE(log.open(QIODevice::ReadWrite));
        ASSERT_TRUE(log.resize(100LL * 1024 * 1024));
    }
    const QString scanned = home.project("Documents/scanned", {".claude/"});
    // Only the test's clock moves: each chunk of a log takes a tenth of a second.
    const Service::Clock::time_point start = Service::Clock::now();
    // Only the chunk hook moves this clock, so elapsed time equals 100 ms times the number of
    // chunks read.
    std::atomic<int> offsetMs{0};
    now = [start, &offsetMs] { return start + std::chrono::milliseconds(offsetMs.load()); };
    fs.onChunk = [&offsetMs] { offsetMs += 100; };
    const auto result = found(detect());
    // A log only appears in logBytes once its read has returned.
    const qsizetype logsBegun = fs.logBytes.size();
    EXPECT_GT(logsBegun, 0);
    EXPECT_LT(logsBegun, 20);
    // Each log is left after a share of time far below what its 100 MB would take to read.
    for (const qint64 bytes : fs.logBytes)
        EXPECT_LT(bytes, 1024 * 1024);
    // Each log begun gave its record; the scans had no time left.
    EXPECT_EQ(result.size(), logsBegun);
    for (const auto& [path, source] : result)
        EXPECT_NE(path, scanned);
}

TEST_F(ProjectDetectionTest, ARefusedListingEndsOnlyItsReader) {
    const QString a = home.project("work/a");
    const QString b = home.project("work/b");
    const QString c = home.project("work/c");
    // Sessions are read in sorted folder order -a, -b, -c; only b also has a Codex record.
    home.claudeSession("-a", "a.jsonl", {GeneratedHome::cwdLine(a)});
    home.claudeSession("-b", "b.jsonl", {GeneratedHome::cwdLine(b)});
    home.claudeSession("-c", "c.jsonl", {GeneratedHome::cwdLine(c)});
    home.codexProcesses({b});
    // The refused -b folder ends the Claude session reader, so a, read earlier, stays and c is
    // lost. The Codex reader still reports b.
    fs.refused = home.at(".claude/projects/-b");
    EXPECT_EQ(detectFound(), (QList<QPair<QString, QString>>{{b, "Codex"}, {a, "Claude Code"}}));
    // In a folder scan a refused directory is only passed over.
    home.project("Desktop/first", {".claude/"});
    // "first" sorts before "last" and is refused, while "last" must still be found by the same
    // scan.
    const QString last = home.project("Desktop/last", {".claude/"});
    fs.refused = home.at("Desktop/first");
    const auto scanned = Service::scanForClaudeProjects(fs, {home.at("Desktop")}, 3s, now);
    EXPECT_EQ(found(scanned), (QList<QPair<QString, QString>>{{last, "Claude Code"}}));
}

TEST(SessionLineReader, ReadsOnlyTheLinesItNeedsAsStrictUtf8) {
    testing_support::TempDir dir;
    const LocalFileSystem fs;
    struct Case {
        const char* what;
        QByteArray content;
        int maxLines;
        qint64 maxLineBytes;
        qint64 maxBytes;
        QStringList lines;
    };
    // Effectively no byte limit for the cases that use it.
    const qint64 all = std::numeric_limits<qint64>::max();
    const QByteArray longLine(200'000, 'x');
    // Lines longer than maxLineBytes are passed over but still count toward maxLines, while a line
    // of exactly the limit is kept. An over-long last line is dropped. Invalid UTF-8 ends reading
    // but keeps the earlier lines. Only lines complete within maxBytes are kept, unless the file
    // ends inside that limit.
    const QList<Case> cases{
        {"plain", "a\nb\nc\n", 12, 100, all, {"a", "b", "c"}},
        {"no final newline", "a\nb", 12, 100, all, {"a", "b"}},
        {"crlf", "a\r\nb\r\n", 12, 100, all, {"a", "b"}},
        {"first lines only", "1\n2\n3\n4\n", 2, 100, all, {"1", "2"}},
        {"empty lines count", "\n\nx\n", 2, 100, all, {"", ""}},
        {"a long line is passed over",
         "ok\n" + longLine + "\nlater\n",
         12,
         100,
         all,
         {"ok", "later"}},
        {"and counts", "ok\n" + longLine + "\nlater\nlast\n", 3, 100, all, {"ok", "later"}},
        {"a line of exactly the limit",
         QByteArray(100, 'y') + "\n",
         12,
         100,
         all,
         {QString(100, QLatin1Char('y'))}},
        {"a long last line", "ok\n" + longLine, 12, 100, all, {"ok"}},
        {"bad utf-8 ends it", "ok\n\xff\xfe\nlater\n", 12, 100, all, {"ok"}},
        {"utf-8 kept", "caf\xc3\xa9\n", 12, 100, all, {QStringLiteral("café")}},
        {"empty file", "", 12, 100, all, {}},
        {"no further than the bytes", "ab\ncd\nef\n", 12, 100, 5, {"ab"}},
        {"a last line within the bytes", "ab\ncd", 12, 100, 5, {"ab", "cd"}},
        {"a long line within the bytes", "ok\n" + longLine + "\nlater\n", 12, 100, 150'000, {"ok"}},
    };
    for (const Case& c : cases) {
        // Each case's label doubles as its file name inside the temporary directory.
        const QString path = dir.write(QString::fromLatin1(c.what), c.content);
        FileSystem::LineLimits limits;
        limits.maxLines = c.maxLines;
        limits.maxLineBytes = c.maxLineBytes;
        limits.maxBytes = c.maxBytes;
        const auto read = fs.readFirstLines(path, limits);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->lines, c.lines) << c.what;
        // The reader never reads past the byte limit or the end of the file.
        EXPECT_LE(read->bytesRead, std::min<qint64>(c.maxBytes, c.content.size())) << c.what;
    }
    // A time limit ends the reading between two reads.
    const QString big = dir.write("big", QByteArray(1'000'000, 'z') + "\nlater\n");
    int asked = 0;
    FileSystem::LineLimits limits;
    limits.maxLines = 12;
    limits.maxLineBytes = 100;
    // Stop reports true from its third check on.
    limits.stop = [&asked] { return ++asked > 2; };
    const auto stopped = fs.readFirstLines(big, limits);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->lines.isEmpty());
    // Stopping between reads leaves most of the large first line unread and returns no lines.
    EXPECT_LT(stopped->bytesRead, 500'000);

    limits.stop = {};
    // A missing file, a FIFO and a symbolic link each give nullopt rather than an empty result.
    EXPECT_FALSE(fs.readFirstLines(dir.file("missing"), limits));
    ASSERT_EQ(makeFifo(dir.file("fifo")), 0);
    EXPECT_FALSE(fs.readFirstLines(dir.file("fifo"), limits));
    ASSERT_EQ(makeLink(dir.file("plain"), dir.file("link")), 0);
    EXPECT_FALSE(fs.readFirstLines(dir.file("link"), limits)) << "links are not followed";
}

// ---- Off the window's thread

TEST_F(ProjectDetectionTest, DetectAllWorksOnAnotherThreadAndGivesTheSameResult) {
    // A larger home gives discovery enough work for the event loop to turn while it runs.
    GeneratedHome::Shape shape;
    shape.workspaces = 30;
    shape.sessions = 20;
    shape.suggestions = 10;
    shape.folders = 300;
    home.fillRealistic(shape);
    // The service is given shared ownership of the file system.
    auto shared = std::make_shared<SortedFileSystem>();
    shared->home = home.path();
    const Service service(shared);

    // The window's loop keeps turning while discovery runs.
    int ticks = 0;
    // A zero-interval timer counts event-loop turns while the test waits for the result.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    const QList<DetectedProject> async = testing_support::await(service.detectAll());
    timer.stop();
    // At least one tick shows the loop kept turning during the wait.
    EXPECT_GT(ticks, 0);
    // No listing was made on the test's own thread.
    EXPECT_FALSE(shared->threads.contains(QThread::currentThread()));
    EXPECT_FALSE(async.isEmpty());
    // The synchronous run on the same file system must give an equal list, order included.
    EXPECT_EQ(async, Service::detectAllNow(*shared, home.path(), steadyNow()));
}

} // namespace
