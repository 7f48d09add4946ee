#include "app/AppServices.h"

#include "app/AppState.h"
#include "app/BoxNames.h"
#include "platform/Platform.h"
#include "services/stores/ProfileService.h"
#include "services/stores/SettingsService.h"

AppServices::~AppServices() = default;

QCoro::Task<std::unique_ptr<AppServices>> AppServices::create(Platform& platform, QString userId) {
    std::unique_ptr<AppServices> s(new AppServices);
    s->m_userId = userId;
    for (const QString& base : boxNames::perUserBases())
        s->m_boxes.append(platform.boxes->box(boxNames::perUser(base, userId)));
    auto box = [&](const QString& base) {
        return s->m_boxes.at(boxNames::perUserBases().indexOf(base));
    };

    s->m_profile = std::make_unique<ProfileService>(box(boxNames::userProfile));
    s->m_settings = std::make_unique<SettingsService>(box(boxNames::appSettings));
    s->m_state = std::make_unique<AppState>(AppState::Services{*s->m_profile, *s->m_settings});
    co_return s;
}

QStringList AppServices::openedBoxNames() const {
    QStringList names;
    for (const Box& b : m_boxes)
        names << b.name();
    return names;
}
