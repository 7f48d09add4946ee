/*
 * Converts a notification to and from a JSON object with five keys.
 */
#include "models/AppNotification.h"

Json AppNotification::toMap() const {
    return Json{{"id", json::toStd(id)},
                {"icon", json::toStd(icon)},
                {"title", json::toStd(title)},
                {"body", json::toStd(body)},
                {"timestamp", json::toStd(timestamp.toIsoString())}};
}

AppNotification AppNotification::fromMap(const Json& map, LocalDateTime now) {
    AppNotification n;
    n.id = json::stringOr(map, "id");
    // Passing the struct's own default icon keeps that icon when the stored one is absent.
    n.icon = json::stringOr(map, "icon", n.icon);
    n.title = json::stringOr(map, "title");
    n.body = json::stringOr(map, "body");
    n.timestamp = LocalDateTime::parse(json::stringOr(map, "timestamp")).value_or(now);
    return n;
}
