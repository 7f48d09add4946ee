#pragma once

#include "platform/BoxStore.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class AppState;
class ProfileService;
class SettingsService;
struct Platform;

// Everything one window builds over the boxes: the services and the window's AppState, through
// which screens reach every service. Created once per window, kept for the engine's life.
class AppServices {
public:
    // Opens the per-user boxes for userId (empty: the base names) in their fixed order and
    // builds the services over them.
    static QCoro::Task<std::unique_ptr<AppServices>> create(Platform& platform, QString userId);
    ~AppServices();

    AppState& state() const { return *m_state; }
    const QString& userId() const { return m_userId; }
    // The name each per-user box was opened under, in opening order.
    QStringList openedBoxNames() const;

private:
    AppServices() = default;

    QString m_userId;
    QList<Box> m_boxes;
    std::unique_ptr<ProfileService> m_profile;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<AppState> m_state;
};
