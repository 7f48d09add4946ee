/*
 * Checks the settings service against an in-memory box named app_settings. It covers defaults on a
 * fresh store, the values setters leave behind, initials from the stored names, wrong-typed values
 * read as defaults, and the three-state screen-picture consent. That consent stays ask until a
 * valid answer is stored.
 */
#include "services/stores/SettingsService.h"

#include "MemoryBoxStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

// Members are built in declaration order, so box and settings both use this one store.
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
    // Reading defaults leaves the box empty; linkingComplete appears only once its setter runs.
    EXPECT_FALSE(box.contains(QStringLiteral("linkingComplete")));
}

TEST_F(SettingsServiceTest, SettersWriteOneKeyEach) {
    await(settings.setThemeMode(QStringLiteral("dark")));
    await(settings.setAutoDetectStack(false));
    await(settings.setHotkeyCombo(QStringLiteral("\u2303\u2325K")));
    await(settings.setAvatarColor(0xFF112233));
    await(settings.setSelectedProjectHash(QStringLiteral("abc")));
    // No argument: the flag can only be turned on.
    await(settings.setLinkingComplete());
    await(settings.setName(QStringLiteral("ada"), QStringLiteral("lovelace")));
    EXPECT_EQ(settings.themeMode(), "dark");
    EXPECT_FALSE(settings.autoDetectStack());
    EXPECT_EQ(settings.hotkeyCombo(), QStringLiteral("\u2303\u2325K"));
    EXPECT_EQ(settings.avatarColor(), 0xFF112233);
    EXPECT_EQ(settings.selectedProjectHash(), QStringLiteral("abc"));
    EXPECT_TRUE(settings.linkingComplete());
    // Stored as the JSON boolean true.
    EXPECT_EQ(box.get(QStringLiteral("linkingComplete")), Json(true));
    EXPECT_EQ(settings.initials(), "AL");
}

TEST_F(SettingsServiceTest, Initials) {
    struct Case {
        const char* first;
        const char* last;
        const char* expected;
    };
    // Empty names fall back to V and L; an accented lowercase initial becomes its accented
    // capital.
    for (const Case& c : {Case{"", "", "VL"}, Case{"ada", "", "AL"}, Case{"", "byron", "VB"},
                          Case{"\u00e9mile", "zola", "\u00c9Z"}}) {
        await(settings.setName(QString::fromUtf8(c.first), QString::fromUtf8(c.last)));
        EXPECT_EQ(settings.initials(), QString::fromUtf8(c.expected)) << c.first << " " << c.last;
    }
}

TEST_F(SettingsServiceTest, ValuesOfTheWrongTypeReadAsDefaults) {
    // Each key gets a value of another JSON type, and each getter falls back to its default.
    box.put(QStringLiteral("themeMode"), 3);
    box.put(QStringLiteral("autoDetectStack"), "no");
    box.put(QStringLiteral("avatarColor"), "red");
    box.put(QStringLiteral("selectedProjectHash"), Json::array());
    EXPECT_EQ(settings.themeMode(), "system");
    EXPECT_TRUE(settings.autoDetectStack());
    EXPECT_EQ(settings.avatarColor(), 4294929205);
    EXPECT_EQ(settings.selectedProjectHash(), std::nullopt);
}

} // namespace

TEST_F(SettingsServiceTest, ScreenPictureConsentIsAskedUntilAnswered) {
    EXPECT_EQ(settings.screenPictureConsent(), ScreenPictureConsent::ask);
    for (ScreenPictureConsent answer :
         {ScreenPictureConsent::allowed, ScreenPictureConsent::declined,
          ScreenPictureConsent::ask}) {
        // The setter stores the enum's id string, checked right after.
        await(settings.setScreenPictureConsent(answer));
        EXPECT_EQ(settings.screenPictureConsent(), answer);
        EXPECT_EQ(json::toQ(box.get(QStringLiteral("screenPictureConsent"))->get<std::string>()),
                  enumNames::name(answer));
    }
    // A damaged entry asks again rather than allowing.
    box.put(QStringLiteral("screenPictureConsent"), "yes please");
    EXPECT_EQ(settings.screenPictureConsent(), ScreenPictureConsent::ask);
    // A boolean true is treated as damaged too, not as a yes.
    box.put(QStringLiteral("screenPictureConsent"), true);
    EXPECT_EQ(settings.screenPictureConsent(), ScreenPictureConsent::ask);
}
