/*
 * Builds a ChangeHistory either from git log text, where each "--"-opened block of file lines
 * becomes one commit, or from the repository through gitLog::changedFiles.
 */
#include "services/projects/ChangeHistory.h"

#include "platform/GitLog.h"

ChangeHistory ChangeHistory::parse(const QString& log, int commits) {
    ChangeHistory history;
    for (QStringView line : QStringView(log).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line == QLatin1String("--")) {
            // The cap is checked when the next commit opens, so with commits = 2 the third "--"
            // stops the parse. File lines before the first "--" are dropped, and a "--" with no
            // files still adds an empty commit.
            if (int(history.m_commits.size()) >= commits)
                break;
            history.m_commits.emplace_back();
        } else if (!line.isEmpty() && !history.m_commits.empty())
            history.m_commits.back() << line.toString();
    }
    return history;
}

ChangeHistory ChangeHistory::read(const QString& projectPath, int commits) {
    ChangeHistory history;
    history.m_commits = gitLog::changedFiles(projectPath, {.commits = commits});
    return history;
}
