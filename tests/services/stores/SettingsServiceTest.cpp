/*
 * Tests the settings service over an in-memory box named app_settings. Each setting has a getter
 * that returns a fixed default when its key is missing or holds a value of the wrong JSON type.
 * Its setter writes only its own key, except that one setter stores both names together. Initials
 * come from the stored names with letter fallbacks. Screen-picture consent is a three-state enum
 * stored by its id string and read as ask when absent or damaged.
 */
#include "services/stores/SettingsService.h"

#include "MemoryBoxStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

// Members are built in declaration order, so store exists before box, and settings wraps that same
// box.
class SettingsServiceTest : public testing::Test {
protected:
    MemoryBoxStore store;
    Box box = store.box(QStringLiteral("app_settings"));
    SettingsService settings{box};
};

TEST_F(SettingsServiceTest, DefaultsOnAFreshStore) {
    EXPECT_EQ(settings.themeMode(), "system");
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_EQ(settings.historyRetention(), "forever");
    EXPECT_FALSE(settings.visualGrounding());
    EXPECT_TRUE(settings.autoDetectStack());
    EXPECT_FALSE(settings.stealthMode());
    EXPECT_EQ(settings.hotkeyCombo(), QStringLiteral("\u2318\u21E7E"));
    EXPECT_EQ(settings.firstName(), "");
    EXPECT_EQ(settings.lastName(), "");
    EXPECT_EQ(settings.avatarColor(), 4294929205);
    EXPECT_EQ(settings.selectedProjectHash(), std::nullopt);
    EXPECT_FALSE(settings.linkingComplete());
    // Reading defaults writes nothing; the key stays absent until its setter runs.
    EXPECT_FALSE(box.contains(QStringLiteral("linkingComplete")));
}

TEST_F(SettingsServiceTest, SettersWriteOneKeyEach) {
    await(settings.setThemeMode(QStringLiteral("dark")));
    await(settings.setAutoDetectStack(false));
    await(settings.setHotkeyCombo(QStringLiteral("\u2303\u2325K")));
    await(settings.setAvatarColor(0xFF112233));
    await(settings.setSelectedProjectHash(QStringLiteral("abc")));
    // Takes no argument, so it can only turn the flag on.
    await(settings.setLinkingComplete());
    await(settings.setName(QStringLiteral("ada"), QStringLiteral("lovelace")));
    EXPECT_EQ(settings.themeMode(), "dark");
    EXPECT_FALSE(settings.autoDetectStack());
    EXPECT_EQ(settings.hotkeyCombo(), QStringLiteral("\u2303\u2325K"));
    EXPECT_EQ(settings.avatarColor(), 0xFF112233);
    EXPECT_EQ(settings.selectedProjectHash(), QStringLiteral("abc"));
    EXPECT_TRUE(settings.linkingComplete());
    // The flag is stored as a JSON boolean.
    EXPECT_EQ(box.get(QStringLiteral("linkingComplete")), Json(true));
    // The first letter of each name, uppercased.
    EXPECT_EQ(settings.initials(), "AL");
}

// The key and the value form of every setting, as earlier versions wrote them: each setter
// writes its own key alone, and a box written before reads back.
TEST(SettingsKeys, EachSettingHasItsOwnStoredKey) {
    using S = SettingsService;
    // Each case pairs a stored key and its JSON value with a setter, and with a getter that turns
    // the read value back into JSON for comparison.
    struct Case {
        const char* key;
        Json value;
        std::function<QCoro::Task<>(S&)> set;
        std::function<Json(const S&)> get;
    };
    // Turns a QString getter result into a JSON string so it compares equal to the stored value.
    const auto text = [](const QString& t) { return Json(json::toStd(t)); };
    const Case cases[] = {
        {"themeMode", "dark", [](S& s) { return s.setThemeMode("dark"); },
         [&](const S& s) { return text(s.themeMode()); }},
        {"launchAtLogin", true, [](S& s) { return s.setLaunchAtLogin(true); },
         [](const S& s) { return Json(s.launchAtLogin()); }},
        {"historyRetention", "30d", [](S& s) { return s.setHistoryRetention("30d"); },
         [&](const S& s) { return text(s.historyRetention()); }},
        {"visualGrounding", true, [](S& s) { return s.setVisualGrounding(true); },
         [](const S& s) { return Json(s.visualGrounding()); }},
        {"autoDetectStack", false, [](S& s) { return s.setAutoDetectStack(false); },
         [](const S& s) { return Json(s.autoDetectStack()); }},
        {"stealthMode", true, [](S& s) { return s.setStealthMode(true); },
         [](const S& s) { return Json(s.stealthMode()); }},
        {"hotkeyCombo", "\u2303\u2325K", [](S& s) { return s.setHotkeyCombo("\u2303\u2325K"); },
         [&](const S& s) { return text(s.hotkeyCombo()); }},
        {"avatarColor", 0xFF112233, [](S& s) { return s.setAvatarColor(0xFF112233); },
         [](const S& s) { return Json(s.avatarColor()); }},
        {"selectedProjectHash", "abc", [](S& s) { return s.setSelectedProjectHash("abc"); },
         [&](const S& s) { return text(s.selectedProjectHash().value_or("")); }},
        {"linkingComplete", true, [](S& s) { return s.setLinkingComplete(); },
         [](const S& s) { return Json(s.linkingComplete()); }},
        {"screenPictureConsent", "declined",
         [](S& s) { return s.setScreenPictureConsent(ScreenPictureConsent::declined); },
         [](const S& s) {
             // The enum is mapped to the text "declined" or "other" so it can be compared as JSON
             // against the stored id.
             return Json(s.screenPictureConsent() == ScreenPictureConsent::declined ? "declined"
                                                                                    : "other");
         }},
    };
    // Each case uses two fresh stores. One checks that the setter leaves exactly one key with the
    // expected value, the other that a value put directly reads back.
    for (const Case& c : cases) {
        MemoryBoxStore written;
        S writer{written.box(QStringLiteral("app_settings"))};
        await(c.set(writer));
        // keys() must hold only this case's key, proving the setter writes nothing else.
        EXPECT_EQ(written.box(QStringLiteral("app_settings")).keys(), QList<BoxKey>{QString(c.key)})
            << c.key;
        EXPECT_EQ(written.box(QStringLiteral("app_settings")).get(QString(c.key)), c.value)
            << c.key;

        MemoryBoxStore earlier;
        earlier.box(QStringLiteral("app_settings")).put(QString(c.key), c.value);
        // A service built over a box written beforehand reads the value without any setter having
        // run.
        EXPECT_EQ(c.get(S{earlier.box(QStringLiteral("app_settings"))}), c.value) << c.key;
    }
    // The names are written together.
    MemoryBoxStore named;
    S writer{named.box(QStringLiteral("app_settings"))};
    // One call writes both firstName and lastName.
    await(writer.setName(QStringLiteral("ada"), QStringLiteral("lovelace")));
    EXPECT_EQ(named.box(QStringLiteral("app_settings")).get(QStringLiteral("firstName")),
              Json("ada"));
    EXPECT_EQ(named.box(QStringLiteral("app_settings")).get(QStringLiteral("lastName")),
              Json("lovelace"));
}

TEST_F(SettingsServiceTest, Initials) {
    struct Case {
        const char* first;
        const char* last;
        const char* expected;
    };
    // A missing first name gives V and a missing last name gives L; an accented lowercase letter
    // becomes its accented capital.
    for (const Case& c : {Case{"", "", "VL"}, Case{"ada", "", "AL"}, Case{"", "byron", "VB"},
                          Case{"\u00e9mile", "zola", "\u00c9Z"}}) {
        await(settings.setName(QString::fromUtf8(c.first), QString::fromUtf8(c.last)));
        EXPECT_EQ(settings.initials(), QString::fromUtf8(c.expected)) << c.first << " " << c.last;
    }
}

TEST_F(SettingsServiceTest, ValuesOfTheWrongTypeReadAsDefaults) {
    // Each value has the wrong JSON type: a number where text is read, text where a bool or colour
    // is read, an array where text is read.
    box.put(QStringLiteral("themeMode"), 3);
    box.put(QStringLiteral("autoDetectStack"), "no");
    box.put(QStringLiteral("avatarColor"), "red");
    box.put(QStringLiteral("selectedProjectHash"), Json::array());
    EXPECT_EQ(settings.themeMode(), "system");
    // The text "no" is not read as false; the default true is kept.
    EXPECT_TRUE(settings.autoDetectStack());
    EXPECT_EQ(settings.avatarColor(), 4294929205);
    EXPECT_EQ(settings.selectedProjectHash(), std::nullopt);
}

} // namespace

TEST_F(SettingsServiceTest, ScreenPictureConsentIsAskedUntilAnswered) {
    // Until an answer is stored, consent reads as ask.
    EXPECT_EQ(settings.screenPictureConsent(), ScreenPictureConsent::ask);
    for (ScreenPictureConsent answer :
         {ScreenPictureConsent::allowed, ScreenPictureConsent::declined,
          ScreenPictureConsent::ask}) {
        await(settings.setScreenPictureConsent(answer));
        EXPECT_EQ(settings.screenPictureConsent(), answer);
        // Each answer is stored as the same id string that enumNames::name gives.
        EXPECT_EQ(json::toQ(box.get(QStringLiteral("screenPictureConsent"))->get<std::string>()),
                  enumNames::name(answer));
    }
    // A damaged entry asks again rather than allowing.
    box.put(QStringLiteral("screenPictureConsent"), "yes please");
    EXPECT_EQ(settings.screenPictureConsent(), ScreenPictureConsent::ask);
    // A boolean true is also treated as damaged, not as allowed.
    box.put(QStringLiteral("screenPictureConsent"), true);
    EXPECT_EQ(settings.screenPictureConsent(), ScreenPictureConsent::ask);
}
