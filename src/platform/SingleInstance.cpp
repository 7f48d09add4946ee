#include "platform/SingleInstance.h"

#include "core/Log.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kSocketName = QStringLiteral("instance.sock");
const QString kLockName = QStringLiteral("instance.lock");

// A socket address holds a path of at most this many bytes.
constexpr qsizetype kMaxSocketPathBytes = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

bool fitsSocketAddress(const QString& directory) {
    return QFile::encodeName(QDir(directory).filePath(kSocketName)).size() <= kMaxSocketPathBytes;
}

// $XDG_RUNTIME_DIR/vellaro when that is an absolute, existing directory this user may write to
// and short enough for a socket path; else <fallbackRoot>/vellaro-<uid>.
QString instanceDirectory(const Environment& env, const QString& fallbackRoot) {
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() &&
        ::access(QFile::encodeName(runtime).constData(), W_OK | X_OK) == 0) {
        const QString directory = QDir(runtime).filePath(QStringLiteral("vellaro"));
        if (fitsSocketAddress(directory))
            return directory;
    }
    return QDir(fallbackRoot).filePath(QStringLiteral("vellaro-%1").arg(::geteuid()));
}

} // namespace

SingleInstance::SingleInstance(const Environment& env, QStringList requests, QString fallbackRoot,
                               QObject* parent)
    : QObject(parent)
    , m_requests(std::move(requests))
    , m_directory(instanceDirectory(env, fallbackRoot))
    , m_socketPath(QDir(m_directory).filePath(kSocketName)) {}

SingleInstance::~SingleInstance() {
    // The connections are the server's children: none may call back into this half-gone object.
    for (QLocalSocket* socket : m_connections.keys()) {
        socket->disconnect(this);
        delete socket;
    }
    stopListening();
}

bool SingleInstance::isListening() const {
    return m_listenFd >= 0;
}

bool SingleInstance::listen() {
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        qCWarning(lcInstance).noquote().nospace()
            << "cannot listen on " << m_socketPath << ": "
            << QString::fromLocal8Bit(std::strerror(errno)) << "; this instance runs on its own";
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::stopListening() {
    if (m_listenFd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listenFd);
    m_listenFd = -1;
    if (m_spareFd >= 0)
        ::close(m_spareFd);
    m_spareFd = -1;
    ::unlink(QFile::encodeName(m_socketPath).constData());
}

bool SingleInstance::tryBecomePrimary() {
    if (isListening())
        return true;
    if (!prepareDirectory(true))
        return true;
    // Two starts at the same moment must not both find no primary and both listen; the lock of
    // a killed process counts as stale at once.
    QLockFile lock(QDir(m_directory).filePath(kLockName));
    if (!lock.tryLock(int(kPeerTimeout.count())))
        qCWarning(lcInstance).noquote().nospace()
            << "the instance lock in " << m_directory << " is held too long; going on without it";
    if (primaryAnswers())
        return false;

    clearSocketPath();
    listen();
    return true;
}

bool SingleInstance::send(const QString& request) {
    const QByteArray line = request.toUtf8() + '\n';
    if (request.isEmpty() || request.contains(QLatin1Char('\n')) ||
        line.size() > kMaxRequestBytes) {
        qCWarning(lcInstance).noquote().nospace()
            << "not sending a request that is empty, spans lines or is too long";
        return false;
    }
    if (!prepareDirectory(false))
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(int(kPeerTimeout.count()))) {
        if (socket.error() == QLocalSocket::ServerNotFoundError ||
            socket.error() == QLocalSocket::ConnectionRefusedError)
            qCWarning(lcInstance).noquote().nospace()
                << "no running instance listens at " << m_socketPath;
        else
            qCWarning(lcInstance).noquote().nospace()
                << "cannot reach the running instance at " << m_socketPath << ": "
                << socket.errorString();
        return false;
    }
    socket.write(line);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(kPeerTimeout.count()))) {
    }
    const bool written = socket.bytesToWrite() == 0;
    if (!written)
        qCWarning(lcInstance).noquote().nospace()
            << "the running instance did not take the request: " << socket.errorString();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(kPeerTimeout.count()));
    return written;
}

void SingleInstance::refuse(const QString& reason) {
    if (m_refused)
        return;
    m_refused = true;
    qCWarning(lcInstance).noquote().nospace()
        << "not using " << m_directory << " for the instance socket: " << reason
        << "; this instance runs on its own";
}

bool SingleInstance::prepareDirectory(bool create) {
    const QByteArray path = QFile::encodeName(m_directory);
    if (create) {
        if (::mkdir(path.constData(), 0700) == 0) {
            // Exactly 0700, whatever the umask took away.
            ::chmod(path.constData(), 0700);
        } else if (errno != EEXIST) {
            refuse(QStringLiteral("it cannot be created (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (create || errno != ENOENT)
            refuse(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        refuse(QStringLiteral("it is not a directory"));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        refuse(QStringLiteral("it belongs to another user"));
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        refuse(QStringLiteral("others may use it (mode %1, it must be 700)")
                   .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0')));
        return false;
    }
    return true;
}

bool SingleInstance::primaryAnswers() const {
    // A bare connect, as listen() binds bare: the first Qt socket of a run costs milliseconds of
    // start-up. A primary whose queue is full takes the connection once it has room, within the
    // peer timeout.
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(kPeerTimeout);
    const timeval limit{time_t(wait.count() / 1000000), suseconds_t(wait.count() % 1000000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    const bool connected = rc == 0 || errno == EISCONN;
    ::close(fd);
    return connected;
}

void SingleInstance::clearSocketPath() const {
    const QFileInfo info(m_socketPath);
    if (!info.exists() && !info.isSymLink())
        return;
    bool removed = false;
    if (info.isDir() && !info.isSymLink())
        removed = QDir(m_socketPath).removeRecursively();
    else
        removed = QFile::remove(m_socketPath);
    qCDebug(lcInstance).noquote().nospace() << (removed ? "cleared " : "could not clear ")
                                            << "what an earlier instance left at " << m_socketPath;
}

bool SingleInstance::shedConnection() {
    if (!m_saidOutOfFiles) {
        m_saidOutOfFiles = true;
        qCWarning(lcInstance).noquote().nospace()
            << "out of file descriptors: connections that cannot be served are "
               "closed; still listening";
    }
    if (m_spareFd < 0)
        return false;
    ::close(m_spareFd);
    const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0)
        ::close(client);
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return client >= 0 && m_spareFd >= 0;
}

void SingleInstance::acceptConnections() {
    while (m_listenFd >= 0) {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if ((error == EMFILE || error == ENFILE) && shedConnection())
                continue;
            if (error != EAGAIN && error != EWOULDBLOCK) {
                // Nothing can be accepted for now (no spare descriptor either): look again
                // shortly rather than spin on a socket that stays readable.
                m_notifier->setEnabled(false);
                QTimer::singleShot(std::chrono::milliseconds(100), this, [this] {
                    if (m_notifier) {
                        m_notifier->setEnabled(true);
                        acceptConnections();
                    }
                });
            }
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(client)) {
            ::close(client);
            delete socket;
            continue;
        }
        m_connections.insert(socket, Connection{});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        // A peer that opens a connection and then hangs is not waited for.
        QTimer::singleShot(kPeerTimeout, socket, [this, socket] {
            if (!m_connections.contains(socket))
                return;
            if (!m_connections.value(socket).partial.isEmpty())
                qCWarning(lcInstance).noquote().nospace()
                    << "dropped a request that did not end in time";
            drop(socket);
        });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    QList<QByteArray> lines;
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        Connection& c = it.value();
        while (socket->bytesAvailable() > 0) {
            if (c.received >= kMaxRequestBytes) {
                qCWarning(lcInstance).noquote().nospace()
                    << "dropped a connection that sent more than " << kMaxRequestBytes << " bytes";
                drop(socket);
                return;
            }
            const QByteArray chunk = socket->read(kMaxRequestBytes - c.received);
            c.received += chunk.size();
            c.partial += chunk;
            qsizetype end = 0;
            while ((end = c.partial.indexOf('\n')) >= 0) {
                lines.append(c.partial.left(end));
                c.partial.remove(0, end + 1);
            }
        }
    }
    // Emitted only once the connection's state is settled: a receiver may run the event loop.
    for (QByteArray& line : lines)
        handleLine(std::move(line));
}

void SingleInstance::finish(QLocalSocket* socket) {
    readFrom(socket);
    if (!m_connections.contains(socket))
        return;
    // The last line may come without its line end.
    QByteArray last = m_connections.value(socket).partial;
    drop(socket);
    if (!last.isEmpty())
        handleLine(std::move(last));
}

void SingleInstance::drop(QLocalSocket* socket) {
    m_connections.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::handleLine(QByteArray line) {
    if (line.endsWith('\r'))
        line.chop(1);
    const QString request = QString::fromUtf8(line);
    if (!m_requests.contains(request)) {
        qCWarning(lcInstance).noquote().nospace()
            << "ignored an unknown request of " << line.size() << " bytes";
        return;
    }
    Q_EMIT messageReceived(request);
}
