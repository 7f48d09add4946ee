#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>

#include <chrono>

class QTcpSocket;

namespace testing_support {

using FakeHeaders = QList<QPair<QByteArray, QByteArray>>;

// One scripted answer of the fake server.
struct FakeResponse {
    enum class Mode {
        answer,      // status, headers and body, after `delay`
        neverAnswer, // read the request and stay silent
        trickle,     // headers, then the body one byte per `trickleInterval`
        close,       // drop the connection without answering
        cutOff,      // headers and half the body, then drop the connection after `delay`
    };
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    FakeHeaders headers;
    std::chrono::milliseconds delay{0};
    Mode mode = Mode::answer;
    std::chrono::milliseconds trickleInterval{50};

    static FakeResponse json(int status, QByteArray body) {
        FakeResponse r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static FakeResponse of(Mode mode) {
        FakeResponse r;
        r.mode = mode;
        return r;
    }
};

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QByteArray path;   // without the query
    FakeHeaders headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};

// A small HTTP/1.1 server on 127.0.0.1 (a free port) with scripted answers per path. Each
// connection serves one request and closes, as "Connection: close" says. Bytes that are no
// HTTP request (a TLS handshake, say) get "400 Bad Request" at once, as a plain server answers.
class FakeHttpServer : public QObject {
public:
    FakeHttpServer();
    ~FakeHttpServer() override;

    bool start();
    void stop();
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    // Answers are used in order; the last one stays for every later request to that path.
    void enqueue(const QByteArray& path, FakeResponse response);
    void setResponse(const QByteArray& path, FakeResponse response);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    int requestCount(const QByteArray& path) const;

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const FakeResponse& response);
    FakeResponse nextFor(const QByteArray& path);

    QTcpServer m_server;
    QHash<QByteArray, QList<FakeResponse>> m_scripts;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<RecordedRequest> m_requests;
};

} // namespace testing_support
