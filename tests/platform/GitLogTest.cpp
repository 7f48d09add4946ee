/*
 * Checks gitLog::changedFiles against git's own log, run over a repository that ShapesRepository
 * builds with real git commands in its constructor. Each test first asserts isBuilt, then compares
 * commit lists after ShapesRepository::sorted, so the order of files within a commit never
 * matters. Because the reference log is made with --no-merges and --no-renames, the merge commit
 * is left out, and a rename shows as the old paths plus the new ones. The last test swaps the
 * branch ref for a named pipe to prove that the time budget bounds a read that would otherwise
 * block.
 */
#include "platform/GitLog.h"

#include "CanaryRepository.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {

// A repository with every shape of change, made by the real git: edits, a mode change, a folder
// deleted, a file turned into a folder, a symlink, a rename, a merge with its side, a name
// outside ASCII. Each commit a minute after the one before, so the order is git's.
class ShapesRepository {
public:
    ShapesRepository() {
        QDir().mkpath(project());
        const auto commit = [&](const char* message) {
            return git({"add", "-A"}) && git({"commit", "-q", "-m", message}, ++m_date);
        };
        // The steps are joined with &&, so the first step that fails skips the rest and leaves
        // m_built false. The order matters: b.py must be removed before the folder of that name is
        // written, and the symlink to "src" is committed before src is moved to lib.
        m_built =
            git({"init", "-q", "-b", "main"}) && write("src/a.py") && write("src/b.py") &&
            write("docs/x.md") && write("tool.sh") && commit("start") &&
            write("src/a.py", "a = 2\n") && commit("edit") &&
            QFile::setPermissions(project() + "/tool.sh",
                                  QFile::permissions(project() + "/tool.sh") | QFile::ExeOwner) &&
            commit("mode") && QDir(project() + "/docs").removeRecursively() &&
            commit("drop docs") && QFile::remove(project() + "/src/b.py") &&
            write("src/b.py/c.py") && commit("file to folder") &&
            QFile::link("src", project() + "/link") && commit("symlink") &&
            git({"checkout", "-q", "-b", "side"}) && write("side.py") && commit("side") &&
            git({"checkout", "-q", "main"}) && git({"mv", "src", "lib"}) && commit("rename") &&
            git({"merge", "-q", "--no-ff", "-m", "merge", "side"}, ++m_date) &&
            write("lib/größe.py") && commit("non-ascii");
    }

    bool isBuilt() const { return m_built; }
    QString project() const { return m_dir.file(QStringLiteral("project")); }
    // git log's own answer, each commit's files sorted.
    std::vector<QStringList> gitLog() const {
        // %x2d%x2d prints "--" at the head of each commit. If git fails, value_or leaves the log
        // empty, and gitLog then returns no commits.
        const QByteArray log =
            testing_support::runGit(m_dir.path(), project(),
                                    {"-c", "core.quotePath=false", "log", "--no-merges",
                                     "--no-renames", "--name-only", "--format=%x2d%x2d"})
                .value_or(QByteArray());
        std::vector<QStringList> commits;
        // Lines before the first "--" marker are skipped by the empty check. Blank lines between
        // commits are dropped.
        for (const QString& line : QString::fromUtf8(log).split(QLatin1Char('\n'))) {
            if (line == QLatin1String("--"))
                commits.emplace_back();
            else if (!line.isEmpty() && !commits.empty())
                commits.back() << line;
        }
        return sorted(commits);
    }
    static std::vector<QStringList> sorted(std::vector<QStringList> commits) {
        for (QStringList& files : commits)
            files.sort();
        return commits;
    }

private:
    bool git(const QStringList& arguments, qint64 date = 0) const {
        return testing_support::runGit(m_dir.path(), project(), arguments, date).has_value();
    }
    bool write(const QString& relative, const QByteArray& content = "x = 1\n") const {
        return QFile::exists(m_dir.write("project/" + relative, content));
    }

    TempDir m_dir;
    qint64 m_date = 1700000000;
    bool m_built = false;
};

} // namespace

TEST(GitLog, ListsTheFilesEachCommitChangedAsGitLogDoes) {
    const ShapesRepository repository;
    ASSERT_TRUE(repository.isBuilt());
    const std::vector<QStringList> expected = repository.gitLog();
    // Nine commits remain once the merge is left out. Newest first, expected[0] is "non-ascii" and
    // expected[1] is "rename".
    ASSERT_EQ(expected.size(), 9u);
    // Without rename detection, the move of src to lib lists each file both under its old path and
    // under its new one.
    EXPECT_EQ(expected[1], (QStringList{"lib/a.py", "lib/b.py/c.py", "src/a.py", "src/b.py/c.py"}));
    EXPECT_EQ(ShapesRepository::sorted(gitLog::changedFiles(repository.project())), expected);
}

TEST(GitLog, StaysWithinItsLimitsAndReadsOnlyTheProjectsOwnRepository) {
    const ShapesRepository repository;
    ASSERT_TRUE(repository.isBuilt());
    const std::vector<QStringList> all = repository.gitLog();
    TempDir other;
    ASSERT_TRUE(testing_support::runGit(other.path(), other.path(), {"init", "-q"}));
    other.write("junk/.git", "gitdir: nowhere\n");
    other.write("plain/a.py", "a = 1\n");

    // The root commit and the rename changed four files each, over a cap of three.
    std::vector<QStringList> capped = all;
    for (QStringList& files : capped)
        if (files.size() > 3)
            files.clear();
    // The root commit added src/a.py, src/b.py, docs/x.md and tool.sh, and the rename touched four
    // paths, so exactly these two commits are emptied.
    ASSERT_EQ(std::count(capped.begin(), capped.end(), QStringList()), 2);
    struct Case {
        const char* what;
        QString path;
        gitLog::Limits limits;
        std::vector<QStringList> expected;
    };
    const Case cases[] = {
        {"the newest commits", repository.project(), {.commits = 2}, {all[0], all[1]}},
        {"a commit over the file cap counts with none",
         repository.project(),
         {.filesPerCommit = 3},
         capped},
        {"no time left", repository.project(), {.budget = std::chrono::milliseconds(0)}, {}},
        {"a folder inside a repository", repository.project() + "/lib", {}, {}},
        {"a repository without a commit", other.path(), {}, {}},
        {"a gitdir: file naming nothing", other.file("junk"), {}, {}},
        {"no repository", other.file("plain"), {}, {}},
        {"no folder", other.file("missing"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShapesRepository::sorted(gitLog::changedFiles(c.path, c.limits)), c.expected);
    }
}

TEST(GitLog, AFileThatNeverAnswersCostsNoMoreThanTheBudget) {
    // The branch's ref is a named pipe: opening it waits for a writer that never comes.
    TempDir dir;
    const auto git = [&](const QStringList& arguments) {
        return testing_support::runGit(dir.path(), dir.path(), arguments).has_value();
    };
    dir.write("a.py", "a = 1\n");
    ASSERT_TRUE(git({"init", "-q", "-b", "main"}) && git({"add", "a.py"}) &&
                git({"commit", "-q", "-m", "start"}));
    const QByteArray ref = QFile::encodeName(dir.file(".git/refs/heads/main"));
    ASSERT_TRUE(QFile::remove(QString::fromUtf8(ref)));
    // The branch ref is now a FIFO rather than a file, so resolving HEAD blocks when it opens the
    // ref.
    ASSERT_EQ(::mkfifo(ref.constData(), 0600), 0);

    // A writer comes only when the read has returned, or as a last guard on a loaded machine.
    std::promise<void> returned;
    std::atomic<bool> released = false;
    // The writer waits until the read returns, or at most 30 seconds. Opening the pipe for writing
    // is what would wake a reader still blocked on it.
    std::thread writer([&, done = returned.get_future()] {
        done.wait_for(std::chrono::seconds(30));
        released = true;
        // With O_NONBLOCK the open fails rather than waits when no reader holds the pipe, so fd
        // may be negative, and that is tolerated.
        const int fd = ::open(ref.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    const std::vector<QStringList> commits =
        gitLog::changedFiles(dir.path(), {.budget = std::chrono::milliseconds(100)});
    // released still false shows that changedFiles returned on its own, before any writer could
    // unblock it.
    EXPECT_FALSE(released);
    returned.set_value();
    writer.join();
    EXPECT_TRUE(commits.empty());
}
