#pragma once

#include <QString>
#include <QStringList>

// The names of the boxes. Per-user boxes of account U are named base + "_" + U (the base name
// alone when nobody is signed in).
namespace boxNames {

inline const QString accounts = QStringLiteral("accounts");
inline const QString userProfile = QStringLiteral("user_profile");
inline const QString projectContexts = QStringLiteral("project_contexts");
inline const QString promptHistory = QStringLiteral("prompt_history");
inline const QString appSettings = QStringLiteral("app_settings");
inline const QString syncOutbox = QStringLiteral("sync_outbox");
inline const QString notifications = QStringLiteral("notifications");
inline const QString favorites = QStringLiteral("favorites");
inline const QString templateBindings = QStringLiteral("template_bindings");
inline const QString overlayHandoff = QStringLiteral("overlay_handoff");

inline QString perUser(const QString& base, const QString& userId) {
    return userId.isEmpty() ? base : base + QLatin1Char('_') + userId;
}

// The per-user boxes in the order start-up opens them.
inline QStringList perUserBases() {
    return {userProfile, projectContexts, promptHistory, appSettings,
            syncOutbox,  notifications,   favorites,     templateBindings};
}

} // namespace boxNames
