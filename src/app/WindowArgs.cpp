/*
 * Reads and builds a window's start arguments: only a JSON object whose businessId is overlay
 * selects the overlay, optionally with a user id; anything else yields the main-window defaults.
 */
#include "app/WindowArgs.h"

#include "core/Json.h"

WindowArgs WindowArgs::parse(const QString& text) {
    if (text.isEmpty())
        return {};
    const std::optional<Json> value = json::parse(text);
    if (!value || !value->is_object() ||
        json::string(*value, "businessId") != QStringLiteral("overlay"))
        return {};
    auto user = value->find("activeUserId");
    // A missing or null activeUserId is an overlay with no user; any value that is not text
    // rejects the whole object.
    if (user == value->end() || user->is_null())
        return {WindowKind::overlay, std::nullopt};
    if (!user->is_string())
        return {};
    return {WindowKind::overlay, json::toQ(user->get<std::string>())};
}

QString WindowArgs::encodeOverlay(const std::optional<QString>& userId) {
    Json object = {{"businessId", "overlay"}};
    if (userId)
        object["activeUserId"] = json::toStd(*userId);
    return json::dump(object);
}
