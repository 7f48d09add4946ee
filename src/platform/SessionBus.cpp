#include "platform/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QThreadPool>

void sessionBus::connectAhead() {
    // A thread of its own rather than the global pool's: Qt spreads large fills of the window's
    // painting over the global pool, and this may hold a thread for some milliseconds. The
    // application waits for it at exit.
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(0);
    // Made once per process and kept: the bridge's own call takes this connection, or waits for
    // the attempt under way to end.
    pool->start([] { QDBusConnection::sessionBus(); });
}
