/*
 * Keeps the onboarding profile under the single key "profile". current() returns none when that
 * key is missing or its value is not a map. hasProfile() checks only that the key is present, so a
 * value that is not a map still counts as onboarding done while current() stays empty.
 */
#include "services/stores/ProfileService.h"

#include "core/Log.h"

namespace {
const QString kKey = QStringLiteral("profile");
}

ProfileService::ProfileService(Box box)
    : m_box(std::move(box)) {}

std::optional<UserProfile> ProfileService::current() const {
    const std::optional<Json> stored = m_box.get(kKey);
    if (!stored)
        return std::nullopt;
    if (!stored->is_object()) {
        qCWarning(lcProfile).noquote().nospace() << "ignored a stored profile that is not a map";
        return std::nullopt;
    }
    return UserProfile::fromMap(*stored);
}

bool ProfileService::hasProfile() const {
    return m_box.contains(kKey);
}

QCoro::Task<> ProfileService::save(UserProfile profile) {
    m_box.put(kKey, profile.toMap());
    co_return;
}
