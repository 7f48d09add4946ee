#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The files each recent commit of a project changed, newest first. A change seldom stays in one
// file, and the files that changed together before tend to again.
class ChangeHistory {
public:
    static constexpr int kCommits = 300;

    // Parses `git log --name-only --format=%x2d%x2d` output ("--" opens each commit), keeping
    // the first `commits`.
    static ChangeHistory parse(const QString& log, int commits = kCommits);
    // The last `commits` commits of the repository at `projectPath`, without merges, read
    // without running anything (gitLog::changedFiles); empty when the folder is no repository.
    static ChangeHistory read(const QString& projectPath, int commits = kCommits);

    const std::vector<QStringList>& commits() const { return m_commits; }
    bool isEmpty() const { return m_commits.empty(); }

private:
    std::vector<QStringList> m_commits;
};
