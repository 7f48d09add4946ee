#include "platform/GnomeMotionSetting.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

QCoro::Task<std::optional<QString>> GnomeMotionSetting::read() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        co_return std::nullopt;
    const std::chrono::milliseconds limit = m_limit;
    // Owned by the application, so that a run that ends first also ends the program.
    QPointer<QProcess> process = new QProcess(QCoreApplication::instance());
    process->start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                             QStringLiteral("enable-animations")});
    // A missing schema or a hung D-Bus gives no answer; it must not leave the program behind.
    const bool finished = co_await qCoro(*process).waitForFinished(limit);
    if (!process)
        co_return std::nullopt;
    std::optional<QString> answer;
    if (finished && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
        answer = QString::fromUtf8(process->readAllStandardOutput());
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        co_await qCoro(*process).waitForFinished(limit);
    }
    if (process)
        process->deleteLater();
    co_return answer;
}
