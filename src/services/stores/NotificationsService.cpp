#include "services/stores/NotificationsService.h"

#include "core/Log.h"

#include <algorithm>

namespace {
const QString kSeeded = QStringLiteral("_seeded");
}

NotificationsService::NotificationsService(Box box, const Clock& clock)
    : m_box(std::move(box))
    , m_clock(clock) {}

QCoro::Task<> NotificationsService::seedIfNeeded() {
    if (m_box.get(kSeeded) == Json(true))
        co_return;
    m_box.put(kSeeded, true);
    co_await add(AppNotification{
        QStringLiteral("welcome"), QStringLiteral("\U0001F44B"),
        QStringLiteral("Welcome to Vellaro!"),
        // The default analysis hotkey, as this desktop names its keys.
        QStringLiteral("Press Super+Shift+E to analyze anything on your screen. Secrets are "
                       "redacted automatically before anything is sent."),
        m_clock.now()});
}

QCoro::Task<> NotificationsService::add(AppNotification notification) {
    m_box.put(notification.id, notification.toMap());
    co_return;
}

QList<AppNotification> NotificationsService::all() const {
    QList<AppNotification> out;
    const LocalDateTime now = m_clock.now();
    for (const BoxEntry& e : m_box.entries()) {
        if (e.first == BoxKey(kSeeded))
            continue;
        if (!e.second.is_object()) {
            qCWarning(lcNotifications).noquote().nospace()
                << "skipped a stored notification that is not a map";
            continue;
        }
        out << AppNotification::fromMap(e.second, now);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const AppNotification& a, const AppNotification& b) {
                         return a.timestamp > b.timestamp;
                     });
    return out;
}

QCoro::Task<> NotificationsService::dismiss(QString id) {
    m_box.remove(id);
    co_return;
}

QCoro::Task<> NotificationsService::clearAll() {
    for (const BoxKey& key : m_box.keys())
        if (key != BoxKey(kSeeded))
            m_box.remove(key);
    co_return;
}
