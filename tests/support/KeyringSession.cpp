#include "KeyringSession.h"

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace {
// The longest a daemon of the test may live.
const QString kLifetime = QStringLiteral("300");
} // namespace

void KeyringSession::SetUp() {
    m_dir = std::make_unique<QTemporaryDir>();
    const QString socket = QDir(m_dir->path()).filePath(QStringLiteral("bus"));
    // A bus of its own configuration: the system's session configuration would start the
    // installed keyring on the first call by D-Bus activation, which the test without a
    // keyring must not have.
    const QString config = QDir(m_dir->path()).filePath(QStringLiteral("session.conf"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:path=%1</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>\n")
                   .arg(socket)
                   .toUtf8());
    file.close();
    // Under `timeout`, so that even a crashed test leaves nothing running for long.
    m_bus.start(QStringLiteral("timeout"),
                {kLifetime, QStringLiteral("dbus-daemon"),
                 QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(m_bus.waitForStarted(5000)) << "dbus-daemon did not start";
    ASSERT_TRUE(m_bus.waitForReadyRead(5000))
        << testing_support::describeProcess(m_bus).toStdString();
    const QByteArray address = m_bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (!m_withKeyring)
        return;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    m_keyring.setProcessEnvironment(env);
    m_keyring.start(QStringLiteral("timeout"),
                    {kLifetime, QStringLiteral("gnome-keyring-daemon"),
                     QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                     QStringLiteral("--components=secrets")});
    ASSERT_TRUE(m_keyring.waitForStarted(5000)) << "gnome-keyring-daemon did not start";
    // --unlock reads the password of the login keyring (created with it) from standard input.
    m_keyring.write("vellaro-test-password\n");
    m_keyring.closeWriteChannel();
    // Ready once it owns the Secret Service's name on the bus (asked over a connection of its
    // own, so that no library's shared session connection is made early).
    bool ready = false;
    {
        QDBusConnection probe = QDBusConnection::connectToBus(QString::fromUtf8(address),
                                                              QStringLiteral("keyring-probe"));
        ready = testing_support::waitUntil(
            [&] {
                return probe.interface() && probe.interface()->isServiceRegistered(
                                                QStringLiteral("org.freedesktop.secrets"));
            },
            std::chrono::seconds(15));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring-probe"));
    ASSERT_TRUE(ready) << testing_support::describeProcess(m_keyring).toStdString();
}

void KeyringSession::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

void KeyringSession::TearDown() {
    stop(m_keyring);
    stop(m_bus);
    m_dir.reset();
}
