#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

#include <sys/types.h>

class Environment;
class QLocalSocket;
class QSocketNotifier;

// Keeps Vellaro to one running instance per user. The first start listens on a local socket in
// a private directory; a later start finds it there and hands over a one-line request instead
// of opening a second main window.
//
// The directories, in order: $XDG_RUNTIME_DIR/vellaro, else /tmp/vellaro-<uid>, else
// $HOME/.cache/vellaro/run. A directory is used only when it is a real directory (not a link)
// of this user's with no access for anyone else; one that is not (someone else made it first)
// is passed over, never "repaired", and the next one is used. Every start looks for a running
// instance in each of them before it becomes the instance itself, so a start always finds the
// one running, whichever directory it had to take. Both ends of a connection check that the
// other end is this user's process.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Requests longer than this (the line included) are dropped unread.
    static constexpr int kMaxRequestBytes = 256;
    // The longest wait of any step: a peer that hangs never hangs the start.
    static constexpr std::chrono::milliseconds kPeerTimeout{2000};

    // `requests` are the lines the primary passes on; anything else it logs and drops.
    // `fallbackRoot` holds the per-user directory when $XDG_RUNTIME_DIR cannot be used.
    SingleInstance(const Environment& env, QStringList requests,
                   QString fallbackRoot = QStringLiteral("/tmp"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Where the socket lives: the first candidate's until tryBecomePrimary has chosen; only the
    // path, nothing is created.
    QString socketPath() const { return m_socketPath; }
    // The directories the socket may live in, in the order they are tried.
    QStringList candidateDirectories() const { return m_candidates; }

    // False when a live primary of this user answers in any of the directories: this process
    // should hand its request over and end. Otherwise clears whatever is left at the socket
    // path of the first private directory (a socket of a process that was killed, a stray
    // file) and listens there, and is true. Also true, without listening, when no directory
    // can be trusted or the socket cannot be opened: the start is never blocked.
    bool tryBecomePrimary();
    bool isListening() const;

    // Hands one request to the primary; false when there is none or it does not take it.
    bool send(const QString& request);

    // The user a peer must run as; this process's own unless a test says otherwise.
    void setPeerUser(uid_t user) { m_peerUser = user; }
    // Whether the process at the other end of a connected local socket runs as `user`.
    static bool peerIsUser(int socketFd, uid_t user);

Q_SIGNALS:
    // Each well-formed request line that arrived at the primary, without its line end.
    void messageReceived(const QString& request);

private:
    // What one open connection has sent so far.
    struct Connection {
        QByteArray partial; // the start of a line not ended yet
        qint64 received = 0;
    };

    enum class Answer { none, ownUser, otherUser };

    void use(const QString& directory);
    // Whether the directory is private to this user; with `create`, makes it (and its missing
    // parents) when it is not there. The reason when it is not private.
    bool isPrivateDirectory(const QString& directory, bool create, QString* why) const;
    // Looks for a live primary of this user in every private directory, and uses the one
    // found.
    bool locatePrimary();
    Answer primaryAnswers() const;
    void clearSocketPath() const;
    bool listen();
    void stopListening();
    void acceptConnections();
    // Out of file descriptors: accepts the next waiting connection on the spare descriptor and
    // closes it at once, so the queue drains and the server keeps listening.
    bool shedConnection();
    void readFrom(QLocalSocket* socket);
    void finish(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    void handleLine(QByteArray line);

    QStringList m_requests;
    QStringList m_candidates;
    QString m_directory;
    QString m_socketPath;
    uid_t m_peerUser;
    bool m_found = false; // a primary of this user answered in m_directory
    // The listening socket is our own: a QLocalServer stops listening for good when one accept
    // fails, as it does when the process runs out of file descriptors.
    int m_listenFd = -1;
    int m_spareFd = -1; // held open so that a connection can still be accepted and closed
    bool m_saidOutOfFiles = false;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QLocalSocket*, Connection> m_connections;
};
