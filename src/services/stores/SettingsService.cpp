/*
 * Reads and writes the user's preferences, one box entry per setting, through a table of Setting
 * constants that pair each entry's key with what it reads as while unset. Each getter calls the
 * read overload picked by the fallback's type. Every overload goes through typed, so a stored
 * value of the wrong JSON type is logged and answered with the fallback. Setters convert their
 * argument to JSON themselves and pass it to write, which puts it under the setting's key.
 */
#include "services/stores/SettingsService.h"

#include "core/Log.h"
#include "platform/HotkeyCombo.h"

#include <type_traits>

namespace {

// One setting: its key in the box and what it reads as while unset. The fallback's type is
// the setting's type; a stored value of another type also reads as the fallback.
template <typename T> struct Setting {
    const char* key;
    T fallback;
};

constexpr Setting<QStringView> kThemeMode{"themeMode", u"system"};
constexpr Setting<bool> kLaunchAtLogin{"launchAtLogin", false};
constexpr Setting<QStringView> kHistoryRetention{"historyRetention", u"forever"};
constexpr Setting<bool> kVisualGrounding{"visualGrounding", false};
constexpr Setting<bool> kAutoDetectStack{"autoDetectStack", true};
constexpr Setting<bool> kStealthMode{"stealthMode", false};
constexpr Setting<QStringView> kHotkeyCombo{"hotkeyCombo", hotkeyCombo::kDefaultAnalysisHotkey};
constexpr Setting<QStringView> kFirstName{"firstName", u""};
constexpr Setting<QStringView> kLastName{"lastName", u""};
constexpr Setting<qint64> kAvatarColor{"avatarColor", 0xFFFF6B35};
// The nullopt_t fallback selects the read overload that returns an optional, so an unset or
// mistyped hash reads as none instead of an empty text.
constexpr Setting<std::nullopt_t> kSelectedProjectHash{"selectedProjectHash", std::nullopt};
constexpr Setting<bool> kLinkingComplete{"linkingComplete", false};
constexpr Setting<ScreenPictureConsent> kScreenPictureConsent{"screenPictureConsent",
                                                              ScreenPictureConsent::ask};

// Gives the stored value only when its JSON type is `type`. For integers, any value for which
// is_number_integer is true also passes, so one that the JSON library holds as unsigned still
// reads. A mismatch, such as "launchAtLogin" stored as the text "yes", is logged and treated like
// an unset entry, which makes the caller use the fallback.
std::optional<Json> typed(const Box& box, const char* key, Json::value_t type) {
    std::optional<Json> value = box.get(QString::fromLatin1(key));
    if (!value)
        return std::nullopt;
    const bool matches = value->type() == type ||
                         (type == Json::value_t::number_integer && value->is_number_integer());
    if (!matches) {
        qCWarning(lcSettings).noquote().nospace()
            << "ignored a stored \"" << key << "\" of the wrong type";
        return std::nullopt;
    }
    return value;
}

std::optional<QString> storedText(const Box& box, const char* key) {
    if (auto v = typed(box, key, Json::value_t::string))
        return json::toQ(v->get<std::string>());
    return std::nullopt;
}

// toString turns the fallback view into an owned QString only when it is needed; an unset
// "themeMode" reads as "system".
QString read(const Box& box, const Setting<QStringView>& s) {
    return storedText(box, s.key).value_or(s.fallback.toString());
}

bool read(const Box& box, const Setting<bool>& s) {
    if (auto v = typed(box, s.key, Json::value_t::boolean))
        return v->get<bool>();
    return s.fallback;
}

qint64 read(const Box& box, const Setting<qint64>& s) {
    if (auto v = typed(box, s.key, Json::value_t::number_integer))
        return v->get<qint64>();
    return s.fallback;
}

// A text with no fallback: none while unset.
std::optional<QString> read(const Box& box, const Setting<std::nullopt_t>& s) {
    return storedText(box, s.key);
}

// An enumeration stored by name; an unknown name reads as the fallback.
template <typename E>
requires std::is_enum_v<E> E read(const Box& box, const Setting<E>& s) {
    const std::optional<QString> name = storedText(box, s.key);
    return name ? enumNames::find<E>(*name).value_or(s.fallback) : s.fallback;
}

// Only the setting's key is taken from `s`; the caller has already shaped `value`, for example an
// enum as its name, to match what the matching read overload accepts.
template <typename T> QCoro::Task<> write(Box box, Setting<T> s, Json value) {
    box.put(QString::fromLatin1(s.key), value);
    co_return;
}

} // namespace

SettingsService::SettingsService(Box box)
    : m_box(std::move(box)) {}

QString SettingsService::themeMode() const {
    return read(m_box, kThemeMode);
}
bool SettingsService::launchAtLogin() const {
    return read(m_box, kLaunchAtLogin);
}
QString SettingsService::historyRetention() const {
    return read(m_box, kHistoryRetention);
}
bool SettingsService::visualGrounding() const {
    return read(m_box, kVisualGrounding);
}
bool SettingsService::autoDetectStack() const {
    return read(m_box, kAutoDetectStack);
}
bool SettingsService::stealthMode() const {
    return read(m_box, kStealthMode);
}
QString SettingsService::hotkeyCombo() const {
    return read(m_box, kHotkeyCombo);
}
QString SettingsService::firstName() const {
    return read(m_box, kFirstName);
}
QString SettingsService::lastName() const {
    return read(m_box, kLastName);
}
bool SettingsService::linkingComplete() const {
    return read(m_box, kLinkingComplete);
}
qint64 SettingsService::avatarColor() const {
    return read(m_box, kAvatarColor);
}
std::optional<QString> SettingsService::selectedProjectHash() const {
    return read(m_box, kSelectedProjectHash);
}
ScreenPictureConsent SettingsService::screenPictureConsent() const {
    return read(m_box, kScreenPictureConsent);
}

// For example, first "ada" and last "" give "a" + "L", upper-cased to "AL". left(1) takes one
// UTF-16 unit.
QString SettingsService::initials() const {
    const QString first = firstName();
    const QString last = lastName();
    const QString a = first.isEmpty() ? QStringLiteral("V") : first.left(1);
    const QString b = last.isEmpty() ? QStringLiteral("L") : last.left(1);
    return (a + b).toUpper();
}

QCoro::Task<> SettingsService::setThemeMode(QString mode) {
    return write(m_box, kThemeMode, json::toStd(mode));
}
QCoro::Task<> SettingsService::setLaunchAtLogin(bool on) {
    return write(m_box, kLaunchAtLogin, on);
}
QCoro::Task<> SettingsService::setHistoryRetention(QString retention) {
    return write(m_box, kHistoryRetention, json::toStd(retention));
}
QCoro::Task<> SettingsService::setVisualGrounding(bool on) {
    return write(m_box, kVisualGrounding, on);
}
QCoro::Task<> SettingsService::setAutoDetectStack(bool on) {
    return write(m_box, kAutoDetectStack, on);
}
QCoro::Task<> SettingsService::setScreenPictureConsent(ScreenPictureConsent consent) {
    // Stored by name so that the enum read overload finds it again; a stored number would read as
    // ask.
    return write(m_box, kScreenPictureConsent, json::toStd(enumNames::name(consent)));
}
QCoro::Task<> SettingsService::setStealthMode(bool on) {
    return write(m_box, kStealthMode, on);
}
QCoro::Task<> SettingsService::setHotkeyCombo(QString combo) {
    return write(m_box, kHotkeyCombo, json::toStd(combo));
}
QCoro::Task<> SettingsService::setAvatarColor(qint64 color) {
    return write(m_box, kAvatarColor, color);
}
// Stored as text, so selectedProjectHash returns it from then on.
QCoro::Task<> SettingsService::setSelectedProjectHash(QString hash) {
    return write(m_box, kSelectedProjectHash, json::toStd(hash));
}
// There is no argument: the flag can only be set to true here.
QCoro::Task<> SettingsService::setLinkingComplete() {
    return write(m_box, kLinkingComplete, true);
}

QCoro::Task<> SettingsService::setName(QString first, QString last) {
    // Two separate puts, first name before last name, not one combined write.
    co_await write(m_box, kFirstName, json::toStd(first));
    co_await write(m_box, kLastName, json::toStd(last));
}
