#pragma once

#include <QString>

#include <optional>

namespace gitLog {

// `git log --no-merges --name-only --format=%x2d%x2d -n COMMITS` of the repository at
// `repositoryPath`: "--" opens each commit, then the files it changed, one per line. Reading
// only: nothing the repository's own configuration names is run (no monitor, external diff, text
// conversion or pager) and no lock is taken on its index. Nothing when the folder is no
// repository, git is missing or fails, or it does not answer within a second.
std::optional<QString> changedFiles(const QString& repositoryPath, int commits);

} // namespace gitLog
