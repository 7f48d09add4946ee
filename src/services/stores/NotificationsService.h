#pragma once

#include "models/AppNotification.h"
#include "platform/BoxStore.h"

#include <QCoroTask>

// The in-app notifications, each under its id; "_seeded" marks that the welcome was given.
class NotificationsService {
public:
    explicit NotificationsService(Box box, const Clock& clock = SystemClock::instance());

    // Adds the welcome notification once per store, ever.
    QCoro::Task<> seedIfNeeded();
    QCoro::Task<> add(AppNotification notification);
    QList<AppNotification> all() const; // newest first
    QCoro::Task<> dismiss(QString id);
    QCoro::Task<> clearAll();

private:
    Box m_box;
    const Clock& m_clock;
};
