#include "platform/GitLog.h"

#include <QFileInfo>
#include <QProcess>

std::optional<QString> gitLog::changedFiles(const QString& repositoryPath, int commits) {
    if (!QFileInfo(repositoryPath + QStringLiteral("/.git")).exists())
        return std::nullopt;
    QProcess git;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    git.setProcessEnvironment(environment);
    // An argument list, no shell: the path is only ever a directory to run in.
    git.start(QStringLiteral("git"),
              {QStringLiteral("-C"), repositoryPath, QStringLiteral("-c"),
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
        return std::nullopt;
    }
    return QString::fromUtf8(git.readAllStandardOutput());
}
