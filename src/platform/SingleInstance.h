#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class Environment;
class QLocalSocket;
class QSocketNotifier;

// Keeps Vellaro to one running instance per user. The first start listens on a local socket in
// a private directory ($XDG_RUNTIME_DIR/vellaro, else /tmp/vellaro-<uid>); a later start finds
// it there and hands over a one-line request instead of opening a second main window.
//
// The directory must be this user's own with no access for anyone else. One that is not is
// never used: the instance then runs on its own rather than talk to a socket it cannot trust.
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

    // Where the socket lives; only the path, nothing is created.
    QString socketPath() const { return m_socketPath; }

    // False when a live primary answers: this process should hand its request over and end.
    // Otherwise clears whatever is left at the socket path (a socket of a process that was
    // killed, a stray file) and listens, and is true. Also true, without listening, when the
    // directory cannot be trusted or the socket cannot be opened: the start is never blocked.
    bool tryBecomePrimary();
    bool isListening() const;

    // Hands one request to the primary; false when there is none or it does not take it.
    bool send(const QString& request);

Q_SIGNALS:
    // Each well-formed request line that arrived at the primary, without its line end.
    void messageReceived(const QString& request);

private:
    // What one open connection has sent so far.
    struct Connection {
        QByteArray partial; // the start of a line not ended yet
        qint64 received = 0;
    };

    bool prepareDirectory(bool create);
    // Says once why the directory is not used.
    void refuse(const QString& reason);
    bool primaryAnswers() const;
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
    QString m_directory;
    QString m_socketPath;
    bool m_refused = false;
    // The listening socket is our own: a QLocalServer stops listening for good when one accept
    // fails, as it does when the process runs out of file descriptors.
    int m_listenFd = -1;
    int m_spareFd = -1; // held open so that a connection can still be accepted and closed
    bool m_saidOutOfFiles = false;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QLocalSocket*, Connection> m_connections;
};
