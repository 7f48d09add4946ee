#pragma once

#include "models/AppNotification.h"
#include "platform/BoxStore.h"

#include <QCoroTask>

// The in-app notifications, each under its id; "_seeded" marks that the welcome was given.
class NotificationsService {
public:
    explicit NotificationsService(Box box, const Clock& clock = SystemClock::instance());

    static inline const QString kWelcomeId = QStringLiteral("welcome");
    // The welcome's text for the analysis hotkey, named as this desktop names its keys
    // ("Super+Shift+E").
    static QString welcomeBody(const QString& hotkeyNames);

    // Adds the welcome notification once per store, ever.
    QCoro::Task<> seedIfNeeded();
    // The welcome, while it is kept, names the analysis hotkey in force.
    QCoro::Task<> nameAnalysisHotkey(QString hotkeyNames);
    QCoro::Task<> add(AppNotification notification);
    QList<AppNotification> all() const; // newest first
    QCoro::Task<> dismiss(QString id);
    QCoro::Task<> clearAll();

private:
    Box m_box;
    const Clock& m_clock;
};
