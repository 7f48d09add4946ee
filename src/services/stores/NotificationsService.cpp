/*
 * Stores in-app notifications by id in one box, alongside a "_seeded" flag. seedIfNeeded() sets
 * the flag before writing the welcome, so the welcome is added only once, even after it is
 * dismissed. nameAnalysisHotkey() rewrites the kept welcome when the hotkey text changes. all()
 * leaves out the flag and any value that is not a map, and clearAll() keeps the flag.
 */
#include "services/stores/NotificationsService.h"

#include "core/Log.h"
#include "platform/HotkeyCombo.h"

#include <algorithm>

namespace {
const QString kSeeded = QStringLiteral("_seeded");
}

NotificationsService::NotificationsService(Box box, const Clock& clock)
    : m_box(std::move(box))
    , m_clock(clock) {}

QString NotificationsService::welcomeBody(const QString& hotkeyNames) {
    return QStringLiteral("Press %1 to analyze anything on your screen. Secrets are redacted "
                          "automatically before anything is sent.")
        .arg(hotkeyNames);
}

QCoro::Task<> NotificationsService::seedIfNeeded() {
    // Only a stored true counts as seeded; a missing flag or any other value leads to seeding.
    if (m_box.get(kSeeded) == Json(true))
        co_return;
    m_box.put(kSeeded, true);
    // Until the hotkeys are registered, the default one. Named before the await: GCC 12
    // destroys a braced temporary inside co_await twice.
    AppNotification welcome{
        kWelcomeId, QStringLiteral("\U0001F44B"), QStringLiteral("Welcome to Vellaro!"),
        welcomeBody(hotkeyCombo::keyNames(hotkeyCombo::kDefaultAnalysisHotkey.toString())),
        m_clock.now()};
    co_await add(std::move(welcome));
}

QCoro::Task<> NotificationsService::nameAnalysisHotkey(QString hotkeyNames) {
    // Once the welcome is dismissed, it stays gone: nothing is written when no map is stored under
    // kWelcomeId.
    const std::optional<Json> stored = m_box.get(kWelcomeId);
    if (!stored || !stored->is_object())
        co_return;
    AppNotification welcome = AppNotification::fromMap(*stored, m_clock.now());
    const QString body = welcomeBody(hotkeyNames);
    // An unchanged body leaves the store untouched.
    if (welcome.body == body)
        co_return;
    welcome.body = body;
    // add() puts the notification under the same id, replacing the stored welcome.
    co_await add(std::move(welcome));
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
    // The sort is stable, so notifications with equal timestamps keep the store's order.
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
    // Only the flag survives. Were it removed too, the next seedIfNeeded() would add the welcome
    // again.
    for (const BoxKey& key : m_box.keys())
        if (key != BoxKey(kSeeded))
            m_box.remove(key);
    co_return;
}
