#include "platform/GitLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <git2.h>

#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Paths deeper than this are left out of a commit's files; the deep read itself stops at twelve
// folders, and a hand-made tree nested thousands deep must not exhaust the stack.
constexpr int kMaxDepth = 64;
// How long past its budget a read may take to finish the object in hand.
constexpr std::chrono::milliseconds kGrace{250};

template <typename T, void (*Free)(T*)> struct Freer {
    void operator()(T* object) const { Free(object); }
};
using Repository = std::unique_ptr<git_repository, Freer<git_repository, git_repository_free>>;
using Walk = std::unique_ptr<git_revwalk, Freer<git_revwalk, git_revwalk_free>>;
using Commit = std::unique_ptr<git_commit, Freer<git_commit, git_commit_free>>;
using Tree = std::unique_ptr<git_tree, Freer<git_tree, git_tree_free>>;

// libgit2's settings are the process's. Configuration is read from the repository alone: the
// user's and the system's files could change nothing this read does. Whose the folder is is not
// checked: that check guards programs that run what a configuration names, and nothing is run.
void initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        git_libgit2_init();
        for (const git_config_level_t level :
             {GIT_CONFIG_LEVEL_PROGRAMDATA, GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_XDG,
              GIT_CONFIG_LEVEL_GLOBAL})
            git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, "");
        git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
    });
}

Tree treeOf(git_repository* repository, const git_tree_entry* entry) {
    git_tree* tree = nullptr;
    if (git_tree_lookup(&tree, repository, git_tree_entry_id(entry)) != 0)
        return nullptr;
    return Tree(tree);
}

bool isTree(const git_tree_entry* entry) {
    return entry && git_tree_entry_type(entry) == GIT_OBJECT_TREE;
}

// The paths whose entries differ between two trees, subtrees with the same id skipped unread.
class TreeComparison {
public:
    TreeComparison(git_repository* repository, int cap, const QDeadlineTimer& deadline)
        : m_repository(repository)
        , m_cap(cap)
        , m_deadline(deadline) {}

    // False when more than the cap differ, a tree cannot be read or the time is up.
    bool compare(const git_tree* before, const git_tree* after, int depth = 0) {
        if (m_deadline.hasExpired())
            return false;
        if (depth > kMaxDepth)
            return true;
        const size_t afterCount = after ? git_tree_entrycount(after) : 0;
        for (size_t i = 0; i < afterCount; ++i) {
            const git_tree_entry* now = git_tree_entry_byindex(after, i);
            const git_tree_entry* was =
                before ? git_tree_entry_byname(before, git_tree_entry_name(now)) : nullptr;
            if (was && git_oid_equal(git_tree_entry_id(was), git_tree_entry_id(now)) &&
                git_tree_entry_filemode(was) == git_tree_entry_filemode(now))
                continue;
            if (!differ(was, now, depth))
                return false;
        }
        const size_t beforeCount = before ? git_tree_entrycount(before) : 0;
        for (size_t i = 0; i < beforeCount; ++i) {
            const git_tree_entry* was = git_tree_entry_byindex(before, i);
            if (!(after && git_tree_entry_byname(after, git_tree_entry_name(was))) &&
                !differ(was, nullptr, depth))
                return false;
        }
        return true;
    }

    QStringList takeFiles() { return std::move(m_files); }

private:
    // One name whose entry changed: a file (or submodule) is one path, a folder the paths in it.
    bool differ(const git_tree_entry* was, const git_tree_entry* now, int depth) {
        const char* name = git_tree_entry_name(now ? now : was);
        if ((was && !isTree(was)) || (now && !isTree(now))) {
            if (qsizetype(m_files.size()) >= m_cap)
                return false;
            m_files << QString::fromUtf8(m_prefix + name);
        }
        if (!isTree(was) && !isTree(now))
            return true;
        const Tree before = isTree(was) ? treeOf(m_repository, was) : nullptr;
        const Tree after = isTree(now) ? treeOf(m_repository, now) : nullptr;
        if (isTree(was) != bool(before) || isTree(now) != bool(after))
            return false;
        const qsizetype length = m_prefix.size();
        m_prefix.append(name).append('/');
        const bool complete = compare(before.get(), after.get(), depth + 1);
        m_prefix.truncate(length);
        return complete;
    }

    git_repository* m_repository;
    qsizetype m_cap;
    const QDeadlineTimer& m_deadline;
    QByteArray m_prefix;
    QStringList m_files;
};

Tree treeOfCommit(const git_commit* commit) {
    git_tree* tree = nullptr;
    if (git_commit_tree(&tree, commit) != 0)
        return nullptr;
    return Tree(tree);
}

std::vector<QStringList> readHistory(const QString& projectPath, const gitLog::Limits& limits,
                                     const QDeadlineTimer& deadline) {
    std::vector<QStringList> commits;
    initialize();
    git_repository* opened = nullptr;
    // The project's .git itself (a folder, or a "gitdir:" file naming one), no folder around it.
    const QByteArray dotGit = QFile::encodeName(projectPath + QStringLiteral("/.git"));
    if (git_repository_open_ext(&opened, dotGit.constData(),
                                GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_NO_DOTGIT,
                                nullptr) != 0)
        return commits;
    const Repository repository(opened);
    git_revwalk* started = nullptr;
    if (git_revwalk_new(&started, repository.get()) != 0)
        return commits;
    // Unsorted is git log's own order, newest commit date first, taken as the walk goes; any
    // sorting would walk the whole history before the first commit.
    const Walk walk(started);
    if (git_revwalk_push_head(walk.get()) != 0)
        return commits;
    git_oid id;
    while (int(commits.size()) < limits.commits && !deadline.hasExpired() &&
           git_revwalk_next(&id, walk.get()) == 0) {
        git_commit* found = nullptr;
        if (git_commit_lookup(&found, repository.get(), &id) != 0)
            break;
        const Commit commit(found);
        const unsigned parents = git_commit_parentcount(commit.get());
        if (parents > 1)
            continue;
        Tree before;
        if (parents == 1) {
            git_commit* parent = nullptr;
            if (git_commit_parent(&parent, commit.get(), 0) != 0)
                break;
            before = treeOfCommit(Commit(parent).get());
            if (!before)
                break;
        }
        const Tree after = treeOfCommit(commit.get());
        if (!after)
            break;
        TreeComparison comparison(repository.get(), limits.filesPerCommit, deadline);
        const bool complete = comparison.compare(before.get(), after.get());
        if (deadline.hasExpired())
            break;
        commits.push_back(complete ? comparison.takeFiles() : QStringList());
    }
    return commits;
}

} // namespace

std::vector<QStringList> gitLog::changedFiles(const QString& projectPath, const Limits& limits) {
    // Only the project's own repository, never one of a folder above it.
    if (!QFileInfo::exists(projectPath + QStringLiteral("/.git")) || limits.commits <= 0)
        return {};
    // The read checks its deadline between objects; a single file that never answers (a named
    // pipe where a ref or the config should be, a stalled network mount) is left to its thread,
    // which owns all it uses.
    const QDeadlineTimer deadline(limits.budget);
    auto promise = std::make_shared<std::promise<std::vector<QStringList>>>();
    std::future<std::vector<QStringList>> answer = promise->get_future();
    try {
        std::thread([promise, projectPath, limits, deadline] {
            promise->set_value(readHistory(projectPath, limits, deadline));
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    if (answer.wait_for(limits.budget + kGrace) != std::future_status::ready)
        return {};
    return answer.get();
}

QString gitLog::indexFile(const QString& projectPath) {
    const QString dotGit = projectPath + QStringLiteral("/.git");
    const QFileInfo info(dotGit);
    if (info.isDir())
        return dotGit + QStringLiteral("/index");
    // A regular file of one short line; anything else (a pipe, a device) is not opened.
    constexpr qint64 kLongest = 4096;
    QFile file(dotGit);
    if (!info.isFile() || info.size() > kLongest || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readLine(kLongest).trimmed();
    if (!line.startsWith("gitdir:"))
        return {};
    const QString folder = QFile::decodeName(line.mid(7).trimmed());
    return folder.isEmpty() ? QString()
                            : QDir(projectPath).filePath(folder) + QStringLiteral("/index");
}
