/*
 * Serves scripted HTTP/1.1 responses on a loopback port, one request per connection. onConnection
 * tracks each socket with a read buffer. onReadable collects bytes until the headers and the
 * declared body are in, records the request and takes the next scripted response for its path from
 * nextFor. respond then writes that response in its mode, possibly after a delay. enqueue and
 * setResponse queue responses per path, and requestCount reads the recorded requests.
 */
#include "FakeHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <cctype>

namespace testing_support {

namespace {

// Reason phrase for the status line; any status not listed gets the placeholder "Status".
QByteArray reasonFor(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Case-insensitive; the first matching header wins, and an absent one gives an empty value.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

FakeHttpServer::FakeHttpServer() {
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

FakeHttpServer::~FakeHttpServer() {
    stop();
}

// Port 0 lets the system pick a free port, which port() and baseUrl() then report.
bool FakeHttpServer::start() {
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void FakeHttpServer::stop() {
    m_server.close();
    // The keys are taken before clearing, so each open socket is aborted and freed even though its
    // map entry is gone; the disconnect handler's later removal then finds nothing.
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket* s : sockets) {
        s->abort();
        s->deleteLater();
    }
}

quint16 FakeHttpServer::port() const {
    return m_server.serverPort();
}

QString FakeHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeHttpServer::enqueue(const QByteArray& path, FakeResponse response) {
    m_scripts[path].append(std::move(response));
}

void FakeHttpServer::setResponse(const QByteArray& path, FakeResponse response) {
    m_scripts[path] = {std::move(response)};
}

int FakeHttpServer::requestCount(const QByteArray& path) const {
    int n = 0;
    for (const auto& r : m_requests)
        n += r.path == path ? 1 : 0;
    return n;
}

// The last scripted response for a path is never taken, so it repeats for every later request.
// Example: enqueue A then B gives A, B, B, B. A path with nothing queued gets a 404 JSON body.
FakeResponse FakeHttpServer::nextFor(const QByteArray& path) {
    auto it = m_scripts.find(path);
    if (it == m_scripts.end() || it->isEmpty())
        return FakeResponse::json(404, R"({"error":{"code":404,"message":"no such path"}})");
    if (it->size() > 1)
        return it->takeFirst();
    return it->first();
}

void FakeHttpServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parented to the server, so any socket still open is freed along with it.
        socket->setParent(this);
        m_buffers.insert(socket, {});
        QObject::connect(socket, &QTcpSocket::readyRead, this,
                         [this, socket] { onReadable(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadable(QTcpSocket* socket) {
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->append(socket->readAll());
    const QByteArray& buffer = *it;
    // Every HTTP method starts with an uppercase letter, so anything else gets a 400 and the
    // connection is closed. The buffer is marked and reading stops, so later bytes are ignored.
    if (!buffer.isEmpty() && !std::isupper(static_cast<unsigned char>(buffer.front()))) {
        m_buffers[socket] = QByteArray("refused");
        QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // Waits for more data until the blank line that ends the headers arrives.
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    // The query string is dropped for matching: "/v1/x?key=1" gives path "/v1/x".
    request.path = request.target.left(
        request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // Waits until the whole declared body is buffered. Example: headerEnd 120 with Content-Length
    // 30 needs at least 154 bytes.
    if (buffer.size() < headerEnd + 4 + contentLength)
        return;
    request.body = buffer.mid(headerEnd + 4, contentLength);
    // Only one request is served per connection. The request is recorded before any response, so
    // requestCount includes requests whose answer is delayed or never sent.
    m_buffers[socket] = QByteArray("served");
    QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    m_requests.append(request);
    const FakeResponse response = nextFor(request.path);
    // A cutOff response uses its delay later, as the time before aborting, so it is answered at
    // once.
    if (response.delay.count() > 0 && response.mode != FakeResponse::Mode::cutOff) {
        // The guard skips the reply if the client disconnected, and its socket was deleted, during
        // the delay.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delay, this, [this, guard, response] {
            if (guard)
                respond(guard, response);
        });
    } else {
        respond(socket, response);
    }
}

void FakeHttpServer::respond(QTcpSocket* socket, const FakeResponse& response) {
    using Mode = FakeResponse::Mode;
    // neverAnswer leaves the connection open with nothing written; close aborts it without sending
    // any bytes.
    if (response.mode == Mode::neverAnswer)
        return;
    if (response.mode == Mode::close) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " " +
                      reasonFor(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    // The header promises the whole body but only the first half goes out, e.g. 5 of 10 bytes,
    // before the abort that follows after delay.
    if (response.mode == Mode::cutOff) {
        socket->write(head + response.body.left(response.body.size() / 2));
        socket->flush();
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delay, socket, [guard] {
            if (guard)
                guard->abort();
        });
        return;
    }
    // Sends one body byte per trickleInterval, then closes after the last. The count is shared by
    // the timer's calls, and the timer, a child of the socket, is destroyed with it.
    if (response.mode == Mode::trickle) {
        socket->write(head);
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, response] {
            if (*sent >= response.body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(response.body.mid((*sent)++, 1));
        });
        timer->start(response.trickleInterval);
        return;
    }
    // disconnectFromHost closes only after pending data is written, so the full response reaches
    // the client.
    socket->write(head + response.body);
    socket->disconnectFromHost();
}

} // namespace testing_support
