#pragma once

#include "core/Result.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Answers one call on a channel: the method name and its argument text in, a reply text or a
// failure out. Only text crosses between engines.
using ChannelHandler =
    std::function<QCoro::Task<Result<QString>>(QString method, QString arguments)>;

// The named message channels between the engines of this process ("vellaro/main",
// "vellaro/overlay"). One handler per channel; a call is delivered through the event loop,
// never re-entrantly, and fails when no handler is installed when it arrives.
class ChannelRouter : public QObject {
    Q_OBJECT
public:
    // Installs (or replaces) the handler; it is removed when `owner` is destroyed.
    void setHandler(const QString& channel, QObject* owner, ChannelHandler handler);
    void removeHandler(const QString& channel);
    bool hasHandler(const QString& channel) const;

    QCoro::Task<Result<QString>> invoke(QString channel, QString method, QString arguments);

private:
    struct Entry {
        QPointer<QObject> owner;
        ChannelHandler handler;
    };
    QHash<QString, Entry> m_handlers;
};
