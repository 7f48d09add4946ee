#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <chrono>

class ChannelRouter;

// Hands the requests of later starts of Vellaro ("toggle", "activate") to the main window over
// the host channel, one after the other in the order they came. The main window takes them
// only once it is up, so a request that finds no one to take it waits and tries again; one
// that never finds a taker is logged and dropped.
class HostRequests : public QObject {
    Q_OBJECT
public:
    struct Retry {
        int attempts = 30;
        std::chrono::milliseconds interval{200};
    };

    explicit HostRequests(ChannelRouter& channels, QObject* parent = nullptr);
    HostRequests(ChannelRouter& channels, Retry retry, QObject* parent = nullptr);

    // The requests a later start may send.
    static QStringList requests();

    // Queues a request; unknown ones are logged and dropped.
    void submit(const QString& request);
    // True when every request submitted so far has been delivered or dropped.
    bool isIdle() const { return !m_delivering; }

private:
    QCoro::Task<> deliverAll();

    ChannelRouter& m_channels;
    Retry m_retry;
    QQueue<QString> m_queue;
    bool m_delivering = false;
};
