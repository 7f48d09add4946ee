#pragma once

#include "core/Json.h"
#include "core/LocalDateTime.h"

#include <QString>

// One in-app notification of the main window's notifications panel.
struct AppNotification {
    QString id;
    QString icon = QStringLiteral("\U0001F514");
    QString title;
    QString body;
    LocalDateTime timestamp;

    Json toMap() const;
    // Missing fields take their defaults; an absent or unreadable time becomes `now`.
    static AppNotification fromMap(const Json& map, LocalDateTime now = LocalDateTime::now());

    bool operator==(const AppNotification&) const = default;
};
