#pragma once

#include "core/EnumNames.h"
#include "platform/BoxStore.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// Whether pictures of the screen may go with requests: asked once, the first time one would.
enum class ScreenPictureConsent { ask, allowed, declined };

template <>
struct EnumNames<ScreenPictureConsent>
    : enumNames::NamesOr<ScreenPictureConsent::ask, "ask", "allowed", "declined"> {};

// The user's preferences, one box entry per key; a missing or mistyped entry reads as the
// default.
class SettingsService {
public:
    explicit SettingsService(Box box);

    QString themeMode() const; // "system" | "light" | "dark"
    bool launchAtLogin() const;
    QString historyRetention() const; // "30d" | "90d" | "forever"
    bool visualGrounding() const;
    bool autoDetectStack() const;
    bool stealthMode() const;
    QString hotkeyCombo() const; // hotkeyCombo::kDefaultAnalysisHotkey until set
    QString firstName() const;
    QString lastName() const;
    qint64 avatarColor() const;
    std::optional<QString> selectedProjectHash() const;
    bool linkingComplete() const;
    // Until the user answers, "ask"; nothing is captured unless "allowed".
    ScreenPictureConsent screenPictureConsent() const;
    // Two letters for the avatar: first letters of the names, else "V" and "L".
    QString initials() const;

    QCoro::Task<> setThemeMode(QString mode);
    QCoro::Task<> setLaunchAtLogin(bool on);
    QCoro::Task<> setHistoryRetention(QString retention);
    QCoro::Task<> setVisualGrounding(bool on);
    QCoro::Task<> setAutoDetectStack(bool on);
    QCoro::Task<> setStealthMode(bool on);
    QCoro::Task<> setHotkeyCombo(QString combo);
    QCoro::Task<> setAvatarColor(qint64 color);
    QCoro::Task<> setSelectedProjectHash(QString hash);
    QCoro::Task<> setName(QString first, QString last);
    QCoro::Task<> setLinkingComplete();
    QCoro::Task<> setScreenPictureConsent(ScreenPictureConsent consent);

private:
    Box m_box;
};
