#include "services/stores/SettingsService.h"

#include "core/Log.h"

SettingsService::SettingsService(Box box)
    : m_box(std::move(box)) {}

std::optional<Json> SettingsService::typed(const char* key, Json::value_t type) const {
    std::optional<Json> value = m_box.get(QString::fromLatin1(key));
    if (!value)
        return std::nullopt;
    const bool matches = value->type() == type ||
                         (type == Json::value_t::number_integer && value->is_number_integer());
    if (!matches) {
        VLOG("settings") << "ignored a stored \"" << key << "\" of the wrong type";
        return std::nullopt;
    }
    return value;
}

QString SettingsService::text(const char* key, const char* fallback) const {
    if (auto v = typed(key, Json::value_t::string))
        return json::toQ(v->get<std::string>());
    return QString::fromUtf8(fallback);
}

bool SettingsService::flag(const char* key, bool fallback) const {
    if (auto v = typed(key, Json::value_t::boolean))
        return v->get<bool>();
    return fallback;
}

QString SettingsService::themeMode() const {
    return text("themeMode", "system");
}
bool SettingsService::launchAtLogin() const {
    return flag("launchAtLogin", false);
}
QString SettingsService::historyRetention() const {
    return text("historyRetention", "forever");
}
bool SettingsService::visualGrounding() const {
    return flag("visualGrounding", false);
}
bool SettingsService::autoDetectStack() const {
    return flag("autoDetectStack", true);
}
bool SettingsService::stealthMode() const {
    return flag("stealthMode", false);
}
QString SettingsService::hotkeyCombo() const {
    return text("hotkeyCombo", "\u2318\u21E7E");
}
QString SettingsService::firstName() const {
    return text("firstName", "");
}
QString SettingsService::lastName() const {
    return text("lastName", "");
}
bool SettingsService::linkingComplete() const {
    return flag("linkingComplete", false);
}

qint64 SettingsService::avatarColor() const {
    if (auto v = typed("avatarColor", Json::value_t::number_integer))
        return v->get<qint64>();
    return kDefaultAvatarColor;
}

std::optional<QString> SettingsService::selectedProjectHash() const {
    if (auto v = typed("selectedProjectHash", Json::value_t::string))
        return json::toQ(v->get<std::string>());
    return std::nullopt;
}

QString SettingsService::initials() const {
    const QString first = firstName();
    const QString last = lastName();
    const QString a = first.isEmpty() ? QStringLiteral("V") : first.left(1);
    const QString b = last.isEmpty() ? QStringLiteral("L") : last.left(1);
    return (a + b).toUpper();
}

QCoro::Task<> SettingsService::write(const char* key, Json value) {
    m_box.put(QString::fromLatin1(key), value);
    co_return;
}

QCoro::Task<> SettingsService::setThemeMode(QString mode) {
    return write("themeMode", json::toStd(mode));
}
QCoro::Task<> SettingsService::setLaunchAtLogin(bool on) {
    return write("launchAtLogin", on);
}
QCoro::Task<> SettingsService::setHistoryRetention(QString retention) {
    return write("historyRetention", json::toStd(retention));
}
QCoro::Task<> SettingsService::setVisualGrounding(bool on) {
    return write("visualGrounding", on);
}
QCoro::Task<> SettingsService::setAutoDetectStack(bool on) {
    return write("autoDetectStack", on);
}
ScreenPictureConsent SettingsService::screenPictureConsent() const {
    return enumNames::fromName<ScreenPictureConsent>(text("screenPictureConsent", "ask"));
}
QCoro::Task<> SettingsService::setScreenPictureConsent(ScreenPictureConsent consent) {
    return write("screenPictureConsent", json::toStd(enumNames::name(consent)));
}
QCoro::Task<> SettingsService::setStealthMode(bool on) {
    return write("stealthMode", on);
}
QCoro::Task<> SettingsService::setHotkeyCombo(QString combo) {
    return write("hotkeyCombo", json::toStd(combo));
}
QCoro::Task<> SettingsService::setAvatarColor(qint64 color) {
    return write("avatarColor", color);
}
QCoro::Task<> SettingsService::setSelectedProjectHash(QString hash) {
    return write("selectedProjectHash", json::toStd(hash));
}
QCoro::Task<> SettingsService::setLinkingComplete() {
    return write("linkingComplete", true);
}

QCoro::Task<> SettingsService::setName(QString first, QString last) {
    co_await write("firstName", json::toStd(first));
    co_await write("lastName", json::toStd(last));
}
