#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace testing_support {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void drainEvents() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/vellaro-test-XXXXXX")) {}

QString TempDir::write(const QString& relative, const QByteArray& content) const {
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

QString builtProgram(const QString& name) {
    const QString bin = qEnvironmentVariable("VELLARO_TEST_BIN_DIR");
    for (const QString& candidate :
         {bin + QStringLiteral("/src/host/") + name, bin + QStringLiteral("/src/cli/") + name,
          bin + QStringLiteral("/tests/") + name, bin + QLatin1Char('/') + name}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return name;
}

} // namespace testing_support
