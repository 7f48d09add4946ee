#pragma once

#include <QStringList>

#include <chrono>
#include <vector>

namespace gitLog {

// How much of a history one read may take.
struct Limits {
    // The newest commits read, merges not counted.
    int commits = 300;
    // A commit that changed more files than this (a vendored import, a mass rename) counts with
    // none: it says little about which files change together, and listing it would cost time and
    // memory in proportion to the tree.
    int filesPerCommit = 1000;
    // The read stops here and keeps what it has; one that is stuck on a file gives nothing a
    // quarter of a second later.
    std::chrono::milliseconds budget{1000};
};

// The files each of the newest non-merge commits reachable from HEAD changed against its first
// parent (against nothing for a root commit), newest first, as paths from the repository's root.
// Empty when `projectPath` holds no `.git` (a folder, a symlink to one or a "gitdir:" file), the
// repository cannot be read, or its HEAD names no commit.
//
// The repository's objects and refs are read in this process (on a thread of its own, so that the
// caller waits no longer than the budget), and nothing else is: no program is started and nothing
// is written, so no lock is taken on the index, and no setting of the
// repository's configuration, of the user's or of the system's can run anything (no signature
// check, monitor, pager, diff driver, filter, hook, editor or helper). Trees are compared by
// object id, file contents are never read.
std::vector<QStringList> changedFiles(const QString& projectPath, const Limits& limits = {});

// The index git keeps for the project's work tree, which a commit, a checkout or a pull rewrites:
// .git/index, or the index in the folder a "gitdir:" file names (a worktree's, a submodule's).
// Empty when the project has no `.git`.
QString indexFile(const QString& projectPath);

} // namespace gitLog
