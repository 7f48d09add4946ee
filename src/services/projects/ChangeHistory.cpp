#include "services/projects/ChangeHistory.h"

#include <QFileInfo>
#include <QProcess>

ChangeHistory ChangeHistory::parse(const QString& log, int commits) {
    ChangeHistory history;
    for (QStringView line : QStringView(log).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line == QLatin1String("--")) {
            if (int(history.m_commits.size()) >= commits)
                break;
            history.m_commits.emplace_back();
        } else if (!line.isEmpty() && !history.m_commits.empty())
            history.m_commits.back() << line.toString();
    }
    return history;
}

ChangeHistory ChangeHistory::read(const QString& projectPath, int commits) {
    if (!QFileInfo(projectPath + QStringLiteral("/.git")).exists())
        return {};
    QProcess git;
    // Reading only, and nothing the repository's own configuration names is run: no monitor,
    // no external diff or text conversion, no pager, no lock taken on the index.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    git.setProcessEnvironment(environment);
    // An argument list, no shell: the path is only ever a directory to run in.
    git.start(QStringLiteral("git"),
              {QStringLiteral("-C"), projectPath, QStringLiteral("-c"),
               QStringLiteral("core.fsmonitor=false"), QStringLiteral("-c"),
               // Paths as they are, not quoted for being outside ASCII.
               QStringLiteral("core.quotePath=false"), QStringLiteral("--no-pager"),
               QStringLiteral("log"), QStringLiteral("--no-merges"),
               QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"),
               QStringLiteral("--name-only"), QStringLiteral("--format=%x2d%x2d"),
               QStringLiteral("-n%1").arg(commits)});
    if (!git.waitForFinished(1000) || git.exitStatus() != QProcess::NormalExit ||
        git.exitCode() != 0) {
        git.kill();
        git.waitForFinished(100);
        return {};
    }
    return parse(QString::fromUtf8(git.readAllStandardOutput()));
}
