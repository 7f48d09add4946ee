/*
 * Tests how a project's change history is parsed from a commit list and how ProjectIndex::refresh
 * uses it. Outside a git repository the history is empty. Inside one, files that changed together
 * with the best textual match rise in Bm25Ranker's order. The history is read without running
 * anything a repository's config names. A refresh given a previous index reuses its history until
 * git's index changes. The repositories are built in temporary folders, either by running git or
 * through CanaryRepository, and are read on the local file system.
 */
#include "services/projects/ChangeHistory.h"
#include "services/projects/Bm25Ranker.h"
#include "services/projects/IdentifierTokenizer.h"
#include "services/projects/ProjectIndex.h"

#include "platform/LocalFileSystem.h"

#include "CanaryRepository.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::CanaryRepository;
using testing_support::TempDir;

namespace {

// Maps each ranked entry's file number through index.files() and returns the position of the first
// entry with the given relative path, or -1 when no entry has it.
int rankOf(const ProjectIndex& index, const std::vector<Bm25Ranker::Ranked>& ranked,
           const QString& path) {
    for (size_t i = 0; i < ranked.size(); ++i)
        if (index.files()[size_t(ranked[i].file)]->relativePath == path)
            return int(i);
    return -1;
}

} // namespace

TEST(ChangeHistory, ParsesCommitsNewestFirstUpToTheLimit) {
    // Each "--" line opens a commit, then a blank line, then one changed path per line. This log
    // therefore holds three commits, {a.py, src/b.py}, {c.go} and {d.rs}, kept in log order.
    const QString log = QStringLiteral("--\n\na.py\nsrc/b.py\n--\n\nc.go\n--\n\nd.rs\n");
    const ChangeHistory all = ChangeHistory::parse(log);
    ASSERT_EQ(all.commits().size(), 3u);
    EXPECT_EQ(all.commits()[0], (QStringList{"a.py", "src/b.py"}));
    EXPECT_EQ(all.commits()[2], QStringList{"d.rs"});
    // A limit of 2 keeps only the first two commits of the same log.
    EXPECT_EQ(ChangeHistory::parse(log, 2).commits().size(), 2u);
    EXPECT_TRUE(ChangeHistory::parse(QString()).isEmpty());
}

TEST(ChangeHistory, AFolderThatIsNoRepositoryHasNone) {
    TempDir dir;
    dir.write("a.py", "x = 1\n");
    EXPECT_TRUE(ChangeHistory::read(dir.path()).isEmpty());
    // A plain folder gives an empty history through ProjectIndex::refresh as well, rather than a
    // failed refresh.
    EXPECT_TRUE(ProjectIndex::refresh(dir.path(), *LocalFileSystem::shared())->history().isEmpty());
}

TEST(ChangeHistory, FilesChangedWithTheBestMatchRankAboveTheirLikes) {
    // Two files the request does not name: the one that changed along with the invoice code
    // comes first, once the project's history is read.
    TempDir dir, home;
    // Runs git in the project folder with the second temporary folder passed as home, and reduces
    // its result to success or failure.
    const auto git = [&](const QStringList& arguments) {
        return testing_support::runGit(home.path(), dir.path(), arguments).has_value();
    };
    dir.write("billing/invoice.py", "def total_invoice(): pass\n");
    dir.write("shared/rundung_ö.py", "def round_half(x): return x\n");
    dir.write("shared/colours.py", "def shade(x): return x\n");
    ASSERT_TRUE(git({"init", "-q"}));
    ASSERT_TRUE(git({"add", "."}));
    ASSERT_TRUE(git({"commit", "-q", "-m", "start"}));
    // Three more commits change invoice.py and the non-ASCII-named helper together, while
    // colours.py changes only in the first commit. Together with the first commit that makes four
    // commits in the history.
    for (int i = 0; i < 3; ++i) {
        dir.write("billing/invoice.py",
                  QStringLiteral("def total_invoice(): return %1\n").arg(i).toUtf8());
        dir.write("shared/rundung_ö.py",
                  QStringLiteral("def round_half(x): return x + %1\n").arg(i).toUtf8());
        ASSERT_TRUE(git({"commit", "-q", "-am", QStringLiteral("change %1").arg(i)}));
    }
    const auto index = ProjectIndex::refresh(dir.path(), *LocalFileSystem::shared());
    ASSERT_EQ(index->history().commits().size(), 4u);
    const QStringList terms = IdentifierTokenizer::queryTerms("invoice total is wrong");
    // The history goes in as the last argument, and the third argument is passed as an empty brace
    // list.
    const auto withHistory = Bm25Ranker::rank(*index, terms, {}, &index->history());
    EXPECT_EQ(rankOf(*index, withHistory, "billing/invoice.py"), 0);
    EXPECT_LT(rankOf(*index, withHistory, "shared/rundung_ö.py"),
              rankOf(*index, withHistory, "shared/colours.py"));
    const auto without = Bm25Ranker::rank(*index, terms);
    // With no history the second and third entries tie in score, so any order between the two
    // shared files seen above comes from the history alone.
    EXPECT_EQ(without[1].score, without[2].score);
}

TEST(ChangeHistory, IsReadWithoutRunningAnythingTheRepositoryNames) {
    // Each key alone in the repository's config, then all of them through includes and through a
    // .git that lies elsewhere. The history is read whole, and no canary runs; git itself runs
    // them, so each is live.
    using Key = CanaryRepository::Key;
    using Layout = CanaryRepository::Layout;
    using Placement = CanaryRepository::Placement;
    // One run: the keys to arm, where they are written relative to the config, and how the
    // project's .git is laid out.
    struct Case {
        std::string what;
        std::vector<Key> keys;
        Placement placement = Placement::Config;
        Layout layout = Layout::GitFolder;
    };
    const std::vector<Key>& all = CanaryRepository::keys();
    std::vector<Case> cases;
    // The first cases arm one key each and are named after it for the trace.
    for (const Key& key : all)
        cases.push_back({key.name.toStdString(), {key}});
    cases.push_back({"every key through include.path", all, Placement::IncludePath});
    cases.push_back({"every key through includeIf", all, Placement::IncludeIf});
    cases.push_back(
        {"every key, .git a symlink", all, Placement::Config, Layout::SymlinkedGitFolder});
    cases.push_back({"every key, .git a gitdir: file", all, Placement::Config, Layout::GitDirFile});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        const CanaryRepository repository(root.path(), c.layout);
        ASSERT_TRUE(repository.isBuilt());
        repository.arm(c.keys, c.placement);
        // The refresh is what reads the history, so anything that read ran would show up in
        // fired() below.
        const auto index =
            ProjectIndex::refresh(repository.projectPath(), *LocalFileSystem::shared());
        EXPECT_EQ(index->history().commits(), CanaryRepository::expectedHistory());
        EXPECT_EQ(repository.fired(), QStringList());
        // Keys with an empty trigger skip the liveness check below.
        const Key& key = c.keys.front();
        if (key.trigger.isEmpty())
            continue;
        // Firing the key through git shows the canary is armed, so the empty fired() above is a
        // real result. With every key armed, at least one must fire.
        repository.trigger(key);
        if (c.keys.size() == 1)
            EXPECT_EQ(repository.fired(), QStringList{key.name});
        else
            EXPECT_FALSE(repository.fired().isEmpty());
    }
}

TEST(ChangeHistory, IsReadAgainOnlyWhenGitsIndexChanges) {
    // A worktree's layout: .git is a "gitdir:" file, git's index lies in the folder it names.
    TempDir root;
    const CanaryRepository repository(root.path(), CanaryRepository::Layout::GitDirFile);
    ASSERT_TRUE(repository.isBuilt());
    const FileSystem& fs = *LocalFileSystem::shared();
    const auto first = ProjectIndex::refresh(repository.projectPath(), fs);
    ASSERT_EQ(first->history().commits(), CanaryRepository::expectedHistory());
    const auto again = ProjectIndex::refresh(repository.projectPath(), fs, first);
    // Equal addresses: given the first index and an unchanged repository, the second refresh
    // shares the first history object instead of building a new one.
    EXPECT_EQ(&again->history(), &first->history());

    root.write("project/b.py", "b = 3\n");
    // The commit updates git's index in the folder the gitdir: file names, and that is what makes
    // the next refresh read the history again.
    ASSERT_TRUE(testing_support::runGit(root.path(), repository.projectPath(),
                                        {"commit", "-q", "-am", "later"}, 1800000000));
    const auto later = ProjectIndex::refresh(repository.projectPath(), fs, again);
    ASSERT_EQ(later->history().commits().size(), first->history().commits().size() + 1);
    // The newest commit comes first and lists only b.py.
    EXPECT_EQ(later->history().commits().front(), QStringList{"b.py"});
}
