#pragma once

#include "models/UserProfile.h"
#include "platform/BoxStore.h"

#include <QCoroTask>

#include <optional>

// The onboarding answers, one entry "profile" in the profile box. Its presence means onboarding
// is done.
class ProfileService {
public:
    explicit ProfileService(Box box);

    std::optional<UserProfile> current() const;
    bool hasProfile() const;
    QCoro::Task<> save(UserProfile profile);

private:
    Box m_box;
};
