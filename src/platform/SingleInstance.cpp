/*
 * Lets one process per user act as the primary: it listens on a Unix socket in a private
 * directory, and later starts pass it request lines. The candidate directories are fixed in the
 * constructor. tryBecomePrimary() first looks for a running primary, then takes the first private
 * directory under a lock file, clears what was left at the socket path, and binds. The primary
 * accepts only same-user peers, buffers each connection up to kMaxRequestBytes, splits the bytes
 * into lines, and emits the lines that are in the allowed request list. send() is the other side:
 * it checks the request, finds the primary, checks the directory and peer again, and writes one
 * line.
 */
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

// sun_path must also hold the terminating NUL, hence the limit of one byte less than its size.
bool fitsSocketAddress(const QString& directory) {
    return QFile::encodeName(QDir(directory).filePath(kSocketName)).size() <= kMaxSocketPathBytes;
}

sockaddr_un addressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the path's terminating NUL too. Every candidate fits because instanceDirectories()
    // filters by fitsSocketAddress().
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    return address;
}

// Reads errno as it is now, so call it straight after the failing call.
QString errorText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// $XDG_RUNTIME_DIR/vellaro when that is an absolute, existing directory this user may write to;
// <fallbackRoot>/vellaro-<uid>, which anyone could have made first; and, out of everyone else's
// reach, $HOME/.cache/vellaro/run. A later start computes the same list, so it finds the
// directory an earlier one had to take. Those too long for a socket address are left out.
QStringList instanceDirectories(const Environment& env, const QString& fallbackRoot) {
    QStringList directories;
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // W_OK and X_OK: the directory must let this user create entries in it and pass through it.
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() &&
        ::access(QFile::encodeName(runtime).constData(), W_OK | X_OK) == 0)
        directories << QDir(runtime).filePath(QStringLiteral("vellaro"));
    // The effective uid in the name keeps each user's directory apart under a shared root.
    directories << QDir(fallbackRoot).filePath(QStringLiteral("vellaro-%1").arg(::geteuid()));
    const QString home = env.value(QStringLiteral("HOME"));
    if (QDir::isAbsolutePath(home))
        directories << QDir::cleanPath(home + QStringLiteral("/.cache/vellaro/run"));
    directories.removeIf([](const QString& d) { return !fitsSocketAddress(d); });
    return directories;
}

// Makes each missing directory of the path below its deepest existing one, private.
bool makePrivatePath(const QString& directory) {
    const QByteArray path = QFile::encodeName(directory);
    // Every directory it creates, intermediate ones included, gets mode 0700.
    if (::mkdir(path.constData(), 0700) == 0) {
        // Exactly 0700, whatever the umask took away.
        return ::chmod(path.constData(), 0700) == 0;
    }
    // An existing entry counts here; isPrivateDirectory() then checks its type, owner and mode.
    if (errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    // ENOENT means the parent is missing. The parent is made first, then the directory is tried
    // again. For /a/b/c with only /a present: c fails, b is made, then c is made. The recursion
    // stops at the root, whose parent is itself.
    const QString parent = QFileInfo(directory).path();
    return parent != directory && makePrivatePath(parent) && makePrivatePath(directory);
}

} // namespace

SingleInstance::SingleInstance(const Environment& env, QStringList requests, QString fallbackRoot,
                               QObject* parent)
    : QObject(parent)
    , m_requests(std::move(requests))
    , m_candidates(instanceDirectories(env, fallbackRoot))
    , m_peerUser(::geteuid()) {
    // With no candidates, value(0) is an empty string, so the directory and socket path stay
    // empty.
    use(m_candidates.value(0));
}

void SingleInstance::use(const QString& directory) {
    m_directory = directory;
    m_socketPath = directory.isEmpty() ? QString() : QDir(directory).filePath(kSocketName);
}

// SO_PEERCRED reports the credentials of the process at the other end. A short or failed read
// counts as not this user.
bool SingleInstance::peerIsUser(int socketFd, uid_t user) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == user;
}

SingleInstance::~SingleInstance() {
    // The connections are the server's children: none may call back into this half-gone object.
    for (QLocalSocket* socket : m_connections.keys()) {
        socket->disconnect(this);
        delete socket;
    }
    // This also unlinks the socket file, but only if this instance was listening.
    stopListening();
}

bool SingleInstance::isListening() const {
    return m_listenFd >= 0;
}

bool SingleInstance::listen() {
    const QByteArray path = QFile::encodeName(m_socketPath);
    const sockaddr_un address = addressOf(path);
    // Non-blocking, so that acceptConnections() can drain pending connections until EAGAIN.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The mode is set before listen(), so no connection is taken while the socket file still has
    // the umask's mode.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        qCWarning(lcInstance).noquote().nospace()
            << "cannot listen on " << m_socketPath << ": " << errorText()
            << "; this instance runs on its own";
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_listenFd = fd;
    // A descriptor held in reserve: when descriptors run out, shedConnection() frees it to accept
    // and close one waiting client.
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

// Returns true when this instance is to run as primary, including when it ends up listening
// nowhere. Returns false when a primary of the same user answers.
bool SingleInstance::tryBecomePrimary() {
    if (isListening())
        return true;
    if (locatePrimary())
        return false;
    for (const QString& directory : m_candidates) {
        QString why;
        if (!isPrivateDirectory(directory, true, &why)) {
            qCWarning(lcInstance).noquote().nospace()
                << "not using " << directory << " for the instance socket: " << why;
            continue;
        }
        use(directory);
        // Two starts at the same moment must not both find no primary and both listen; the
        // lock of a killed process counts as stale at once.
        QLockFile lock(QDir(m_directory).filePath(kLockName));
        // The lock is released when it leaves scope, which is after listen(), so a start waiting
        // on it finds the socket already bound.
        if (!lock.tryLock(int(kPeerTimeout.count())))
            qCWarning(lcInstance).noquote().nospace() << "the instance lock in " << m_directory
                                                      << " is held too long; going on without it";
        // Asked again under the lock: another start may have bound the socket since
        // locatePrimary() looked.
        const Answer answer = primaryAnswers();
        if (answer == Answer::ownUser) {
            m_found = true;
            return false;
        }
        if (answer == Answer::otherUser)
            continue; // someone else's socket in our directory: leave it and go on
        // bind() fails on an existing path, so whatever a dead primary left there goes first.
        clearSocketPath();
        // Its failure is logged inside listen(), and this instance then runs alone.
        listen();
        return true;
    }
    qCWarning(lcInstance).noquote().nospace()
        << "no private directory for the instance socket; this instance runs on its own";
    return true;
}

// Only directories that already exist and are private are tried; none is created. On failure the
// directory chosen before is restored.
bool SingleInstance::locatePrimary() {
    for (const QString& directory : m_candidates) {
        if (!isPrivateDirectory(directory, false, nullptr))
            continue;
        const QString chosen = m_directory;
        use(directory);
        if (primaryAnswers() == Answer::ownUser) {
            m_found = true;
            return true;
        }
        use(chosen);
    }
    return false;
}

bool SingleInstance::send(const QString& request) {
    // The size limit counts the line end too. A newline inside the request would split it into two
    // lines at the receiver.
    const QByteArray line = request.toUtf8() + '\n';
    if (request.isEmpty() || request.contains(QLatin1Char('\n')) ||
        line.size() > kMaxRequestBytes) {
        qCWarning(lcInstance).noquote().nospace()
            << "not sending a request that is empty, spans lines or is too long";
        return false;
    }
    // m_found was set by an earlier tryBecomePrimary() or locatePrimary().
    if (!m_found && !locatePrimary()) {
        qCWarning(lcInstance).noquote().nospace() << "no running instance to send a request to";
        return false;
    }
    // Checked again: the directory may have changed hands since the primary was found.
    QString why;
    if (!isPrivateDirectory(m_directory, false, &why)) {
        qCWarning(lcInstance).noquote().nospace()
            << "not talking to the instance in " << m_directory << ": " << why;
        return false;
    }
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
    // The request goes only to a process of this same user.
    if (!peerIsUser(int(socket.socketDescriptor()), m_peerUser)) {
        qCWarning(lcInstance).noquote().nospace()
            << "the process at " << m_socketPath << " is not this user's; no request sent";
        return false;
    }
    socket.write(line);
    // Keeps waiting while bytes remain and each wait succeeds; a timeout or error ends the loop.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(kPeerTimeout.count()))) {
    }
    const bool written = socket.bytesToWrite() == 0;
    if (!written)
        qCWarning(lcInstance).noquote().nospace()
            << "the running instance did not take the request: " << socket.errorString();
    socket.disconnectFromServer();
    // The disconnect may finish at once. Otherwise this waits, so that the written bytes leave
    // before the socket is destroyed.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(kPeerTimeout.count()));
    return written;
}

bool SingleInstance::isPrivateDirectory(const QString& directory, bool create, QString* why) const {
    if (directory.isEmpty())
        return false;
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (create && !makePrivatePath(directory))
        return refuse(QStringLiteral("it cannot be created (%1)").arg(errorText()));
    struct stat st {};
    // lstat(), so that a symbolic link is reported rather than followed.
    if (::lstat(QFile::encodeName(directory).constData(), &st) != 0)
        return refuse(errorText());
    if (!S_ISDIR(st.st_mode))
        return refuse(S_ISLNK(st.st_mode) ? QStringLiteral("it is a symbolic link")
                                          : QStringLiteral("it is not a directory"));
    if (st.st_uid != ::geteuid())
        return refuse(QStringLiteral("it belongs to another user"));
    // Any group or other bit refuses the directory. For example, mode 0750 gives 050 here, and the
    // message shows "mode 750" in octal padded to three digits.
    if ((st.st_mode & 077) != 0)
        return refuse(QStringLiteral("others may use it (mode %1, it must be 700)")
                          .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0')));
    return true;
}

SingleInstance::Answer SingleInstance::primaryAnswers() const {
    // A bare connect, as listen() binds bare: the first Qt socket of a run costs milliseconds of
    // start-up. A primary whose queue is full takes the connection once it has room, within the
    // peer timeout.
    const sockaddr_un address = addressOf(QFile::encodeName(m_socketPath));
    // A blocking socket whose connect() wait is bounded by SO_SNDTIMEO below.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Answer::none;
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(kPeerTimeout);
    // The timeout splits into seconds and microseconds: 1500 ms would give 1 s and 500000 µs.
    const timeval limit{time_t(wait.count() / 1000000), suseconds_t(wait.count() % 1000000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    Answer answer = Answer::none;
    // EISCONN means a connect() retried after EINTR had already completed. Any other error, such
    // as no file, a refusal or a timeout, leaves the answer at none.
    if (rc == 0 || errno == EISCONN) {
        answer = peerIsUser(fd, m_peerUser) ? Answer::ownUser : Answer::otherUser;
        if (answer == Answer::otherUser)
            qCWarning(lcInstance).noquote().nospace()
                << "the process listening at " << m_socketPath << " is not this user's";
    }
    ::close(fd);
    return answer;
}

void SingleInstance::clearSocketPath() const {
    const QFileInfo info(m_socketPath);
    // QFileInfo::exists() follows links, so a dangling link is caught by isSymLink().
    if (!info.exists() && !info.isSymLink())
        return;
    bool removed = false;
    // A link is removed itself and its target is left alone; only a real directory is removed with
    // its contents.
    if (info.isDir() && !info.isSymLink())
        removed = QDir(m_socketPath).removeRecursively();
    else
        removed = QFile::remove(m_socketPath);
    qCDebug(lcInstance).noquote().nospace() << (removed ? "cleared " : "could not clear ")
                                            << "what an earlier instance left at " << m_socketPath;
}

bool SingleInstance::shedConnection() {
    // Warned once per object; the flag is not reset in this code.
    if (!m_saidOutOfFiles) {
        m_saidOutOfFiles = true;
        qCWarning(lcInstance).noquote().nospace()
            << "out of file descriptors: connections that cannot be served are "
               "closed; still listening";
    }
    if (m_spareFd < 0)
        return false;
    ::close(m_spareFd);
    // Frees the reserve descriptor, takes one waiting client and closes it, then opens the reserve
    // again. True means a connection was taken off the queue.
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
            // When out of descriptors and shedding fails, control falls through to the pause
            // below.
            if ((error == EMFILE || error == ENFILE) && shedConnection())
                continue;
            if (error != EAGAIN && error != EWOULDBLOCK) {
                // Nothing can be accepted for now (no spare descriptor either): look again
                // shortly rather than spin on a socket that stays readable.
                m_notifier->setEnabled(false);
                QTimer::singleShot(std::chrono::milliseconds(100), this, [this] {
                    // m_notifier is null after stopListening(), so a timer that fires after that
                    // does nothing.
                    if (m_notifier) {
                        m_notifier->setEnabled(true);
                        acceptConnections();
                    }
                });
            }
            return;
        }
        // The peer is checked before any of its bytes are read.
        if (!peerIsUser(client, m_peerUser)) {
            qCWarning(lcInstance).noquote().nospace()
                << "refused a connection from another user's process";
            ::close(client);
            continue;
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
        // Bytes may have arrived before readyRead was connected, so they are read now.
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
            // The cap counts every byte on the connection, not each line. Each read asks for at
            // most the room left, so received never passes the cap. A connection that sent exactly
            // the cap is dropped only if more bytes arrive.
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
            // For example, "a\nb" gives the line "a" and keeps "b" for the next read.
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
    // Bytes still buffered are read first. Reading may drop an oversized connection, hence the
    // check that follows.
    readFrom(socket);
    if (!m_connections.contains(socket))
        return;
    // The last line may come without its line end.
    QByteArray last = m_connections.value(socket).partial;
    // Dropped before the line is handled, so that the emit runs after the connection's state is
    // settled.
    drop(socket);
    if (!last.isEmpty())
        handleLine(std::move(last));
}

void SingleInstance::drop(QLocalSocket* socket) {
    // Removed from the map first, so that the timeout and finish() see the connection as gone.
    m_connections.remove(socket);
    socket->disconnect(this);
    socket->abort();
    // Deleted later, because drop() can run inside one of this socket's own signals.
    socket->deleteLater();
}

void SingleInstance::handleLine(QByteArray line) {
    // A trailing carriage return is dropped, so lines ending in CRLF match too.
    if (line.endsWith('\r'))
        line.chop(1);
    const QString request = QString::fromUtf8(line);
    // Only an exact member of the allowed list is emitted. Unknown requests are logged by size,
    // never by content.
    if (!m_requests.contains(request)) {
        qCWarning(lcInstance).noquote().nospace()
            << "ignored an unknown request of " << line.size() << " bytes";
        return;
    }
    Q_EMIT messageReceived(request);
}
