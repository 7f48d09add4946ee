/*
 * Drives the settings modal as a user would and checks both its widgets and what the services
 * stored. Each test gets a SettingsFixture whose config lives in a temporary directory, sets the
 * tab in AppState, then builds the modal, which opens on that tab. Controls are worked with QTest
 * clicks and keys. Effects that finish later (file writes, hotkey registration, timers) are
 * awaited with waitUntil or drainEvents before any assertion. The hotkey tests add a fake desktop
 * that registers the state's hotkeys and refuses chosen keys, and they run over three parameter
 * cases.
 */
#include "features/settings/SettingsModal.h"
#include "app/AiServiceSetup.h"
#include "app/HotkeyRegistration.h"
#include "app/OverlayWindowManager.h"
#include "controls/EmberToggle.h"
#include "controls/GhostButtonSmall.h"
#include "controls/HotkeyCapture.h"
#include "controls/IconButton.h"
#include "controls/KeycapBadge.h"
#include "controls/PaintedText.h"
#include "controls/SegmentedControl.h"
#include "controls/SelectChip.h"
#include "controls/TextLinkButton.h"
#include "features/main/AppShell.h"
#include "features/main/AuthField.h"
#include "features/main/HomeDashboard.h"
#include "features/main/ModalBarrier.h"
#include "features/main/ProfileAvatar.h"
#include "features/main/TopBar.h"
#include "features/settings/ClearHistoryDialog.h"
#include "features/settings/ColorSwatch.h"
#include "features/settings/HealthStatusPill.h"
#include "features/settings/ProductHealthSettingsCard.h"
#include "features/settings/SettingCard.h"
#include "features/settings/SettingsDropDown.h"
#include "features/settings/SettingsGeneralTab.h"
#include "features/settings/SettingsNavItem.h"
#include "features/settings/SettingsPrivacyTab.h"
#include "features/settings/SettingsProfileTab.h"
#include "features/settings/SettingsShortcutsTab.h"
#include "features/settings/SettingsTitle.h"
#include "features/settings/SettingsUpdatesTab.h"
#include "platform/HotkeyCombo.h"
#include "services/stores/HistoryService.h"
#include "services/stores/LocalSyncOutboxService.h"
#include "services/stores/NotificationsService.h"
#include "services/stores/ProfileService.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include "FakeGlobalHotkeys.h"
#include "MemoryBoxStore.h"
#include "OneWindowService.h"
#include "SettingsFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// qobject_cast yields null when the shown page is of another type, so callers assert non-null
// before they rely on the page.
template <typename Page> Page* pageOf(SettingsModal& modal) {
    return qobject_cast<Page*>(modal.page());
}

// A fatal assertion here returns only from this helper, not from the calling test. The click lands
// at the widget's centre so that controls which hit-test sub-regions still receive it.
void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Only the tools vary between callers. Level, focus and tone are fixed, and the creation time is
// the moment of the call.
UserProfile profileWithTools(QStringList tools) {
    return UserProfile(ExperienceLevel::developer, std::move(tools), ProjectFocus::saas,
                       ToneLevel::technical, LocalDateTime::now());
}

// A fresh fixture per test means a fresh temporary config directory, so stored settings never
// carry over between tests.
class SettingsModalTest : public testing::Test {
protected:
    SettingsFixture s;
};

// ---- Frame, navigation, transitions

TEST_F(SettingsModalTest, FrameNavigationAndVersionLine) {
    // With nothing set in the state, the fixture opens settings on General, which the selection
    // and title checks below rely on.
    auto modal = s.modal();
    EXPECT_EQ(modal->frame().size(), QSize(780, 560));
    QStringList labels;
    // tabs() gives the navigation order, so this pins both the labels and their order.
    for (SettingsTab tab : SettingsModal::tabs())
        labels << modal->navItem(tab)->label();
    EXPECT_EQ(labels,
              (QStringList{"General", "Shortcuts", "Profile", "Data & Privacy", "Updates"}));
    EXPECT_EQ(modal->closeButton()->toolTip(), "Close (Esc)");
    QStringList texts;
    for (PaintedText* t : modal->findChildren<PaintedText*>())
        texts << t->text();
    EXPECT_TRUE(texts.contains("SETTINGS"));
    EXPECT_TRUE(texts.contains("ACCOUNT"));
    EXPECT_TRUE(texts.contains("Vellaro v0.1.0"));
    EXPECT_TRUE(modal->navItem(SettingsTab::general)->isSelected());
    EXPECT_EQ(modal->title()->text(), "General");
}

// Opening and closing first leaves settings closed with General remembered, so the avatar click
// itself must switch to Profile.
TEST_F(SettingsModalTest, AvatarOpensProfileAndBodiesSlideTowardsTheirPlace) {
    s.state().openSettings(SettingsTab::general);
    s.state().closeSettings();
    // The third action is the factory the shell calls for settings content whenever settings open.
    AppShell shell(s.state(),
                   AppShell::Actions{{},
                                     {},
                                     [this]() -> QWidget* {
                                         return new SettingsModal(s.state(), {&s.files, &s.ai});
                                     }},
                   nullptr, s.f.clock);
    shell.resize(1100, 720);
    shell.show();
    click(shell.topBar()->avatar());
    ASSERT_NE(shell.settingsLayer(), nullptr);
    auto* modal = qobject_cast<SettingsModal*>(shell.settingsLayer()->content());
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->shownTab(), SettingsTab::profile);
    EXPECT_NE(pageOf<SettingsProfileTab>(*modal), nullptr);

    // direction is +1 when the target comes later in tabs() order and -1 when it comes earlier.
    struct Step {
        SettingsTab to;
        int direction;
        const char* title;
    };
    // Trace from Profile: Updates lies after it (+1), General lies before Updates (-1), and Data &
    // Privacy lies after General (+1).
    for (const Step& step :
         {Step{SettingsTab::updates, 1, "Updates"}, Step{SettingsTab::general, -1, "General"},
          Step{SettingsTab::privacy, 1, "Data & Privacy"}}) {
        click(modal->navItem(step.to));
        EXPECT_EQ(s.state().settingsTab(), step.to);
        EXPECT_EQ(modal->lastDirection(), step.direction) << step.title;
        EXPECT_EQ(modal->title()->text(), step.title);
        EXPECT_TRUE(modal->navItem(step.to)->isSelected());
    }

    // Closing keeps the tab for the next opening.
    click(modal->closeButton());
    // Closing clears only the open flag, so reopening with settingsTab() shows the last tab
    // chosen.
    EXPECT_FALSE(s.state().settingsOpen());
    s.state().openSettings(s.state().settingsTab());
    // The layer's content is fetched again after reopening rather than reusing the earlier
    // pointer.
    modal = qobject_cast<SettingsModal*>(shell.settingsLayer()->content());
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->shownTab(), SettingsTab::privacy);
}

TEST_F(SettingsModalTest, TitleCrossFadesAndBodySlidesWithFullMotion) {
    // Full motion is forced so the fade and slide actually animate instead of landing at their end
    // value.
    MotionPreference::force(false);
    auto modal = s.modal();
    // The window must be exposed before the animations can run and be observed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(modal.get()));
    s.state().setSettingsTab(SettingsTab::updates);
    // Both values drop below 1 straight after the tab change, so the animations start
    // synchronously with the state change.
    EXPECT_LT(modal->title()->fade(), 1.0);
    EXPECT_LT(modal->bodyEntry(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return modal->title()->fade() == 1.0; }));
    EXPECT_TRUE(waitUntil([&] { return modal->bodyEntry() == 1.0; }));
    // Restores the default motion preference for later tests.
    MotionPreference::force(std::nullopt);
}

// ---- General

TEST_F(SettingsModalTest, GeneralControlsStoreTheirSettings) {
    auto modal = s.modal();
    auto* general = pageOf<SettingsGeneralTab>(*modal);
    ASSERT_NE(general, nullptr);
    SettingsService& settings = s.state().services().settings;
    EXPECT_EQ(general->theme()->selected(), "system");
    EXPECT_EQ(general->retention()->selectedLabel(), "Forever");
    EXPECT_FALSE(general->visualGrounding()->value());
    EXPECT_TRUE(general->autoDetectStack()->value());

    // The third segment is the one that stores "dark", as the check below shows.
    QTest::mouseClick(general->theme(), Qt::LeftButton, {},
                      general->theme()->segmentRect(2).center());
    // choose() takes the stored key ("90d"), while the drop-down displays the label "90 days".
    general->retention()->choose("90d");
    click(general->visualGrounding());
    click(general->autoDetectStack());
    // Lets queued saves run before the service is read.
    testing_support::drainEvents();
    EXPECT_EQ(settings.themeMode(), "dark");
    EXPECT_EQ(settings.historyRetention(), "90d");
    EXPECT_TRUE(settings.visualGrounding());
    EXPECT_FALSE(settings.autoDetectStack());
    // Each control shows what was stored.
    EXPECT_EQ(general->theme()->selected(), "dark");
    EXPECT_EQ(general->retention()->selectedLabel(), "90 days");
    EXPECT_TRUE(general->visualGrounding()->value());
    EXPECT_FALSE(general->autoDetectStack()->value());
}

TEST_F(SettingsModalTest, StealthModeSaysWhyItCannotWork) {
    auto modal = s.modal();
    auto* general = pageOf<SettingsGeneralTab>(*modal);
    // The toggle is disabled, so the click below delivers nothing and the stored value stays
    // false. The card's description explains the X11 limit instead.
    EXPECT_FALSE(general->stealthMode()->isEnabled());
    EXPECT_FALSE(general->stealthMode()->value());
    EXPECT_TRUE(general->stealthCard()->description().contains("X11"));
    click(general->stealthMode());
    testing_support::drainEvents();
    EXPECT_FALSE(s.state().services().settings.stealthMode());
}

TEST_F(SettingsModalTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
    auto modal = s.modal();
    auto* general = pageOf<SettingsGeneralTab>(*modal);
    EXPECT_FALSE(general->launchAtLogin()->value());
    click(general->launchAtLogin());
    // The fixture's XDG_CONFIG_HOME puts the entry under the temporary directory. The write
    // completes later, hence the waits.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(s.autostartEntry()); }));
    EXPECT_TRUE(waitUntil([&] { return general->launchAtLogin()->value(); }));
    EXPECT_TRUE(s.state().services().settings.launchAtLogin());
    click(general->launchAtLogin());
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(s.autostartEntry()); }));
    EXPECT_TRUE(waitUntil([&] { return !general->launchAtLogin()->value(); }));
    EXPECT_FALSE(s.state().services().settings.launchAtLogin());
}

TEST_F(SettingsModalTest, LaunchAtLoginThatCannotBeWrittenSaysWhy) {
    // A file where the autostart folder should be.
    QFile blocker(QDir(s.config.path()).filePath("autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto modal = s.modal();
    auto* general = pageOf<SettingsGeneralTab>(*modal);
    click(general->launchAtLogin());
    // The failure shows up as text in the launch card's description. The toggle falls back to off
    // and nothing is stored.
    EXPECT_TRUE(waitUntil([&] { return !general->launchCard()->description().isEmpty(); }));
    EXPECT_FALSE(general->launchAtLogin()->value());
    EXPECT_FALSE(s.state().services().settings.launchAtLogin());
}

TEST_F(SettingsModalTest, RetentionChosenInTheDropDownIsApplied) {
    // The state keeps time by the system clock.
    for (const auto& [rough, daysAgo] : {std::pair{"old", 40}, std::pair{"recent", 1}}) {
        PromptHistoryEntry e;
        e.projectPathHash = QStringLiteral("abcdef0123456789");
        e.roughPrompt = QString::fromLatin1(rough);
        e.improvedPrompt = QStringLiteral("Improved");
        // The cast comes before the multiplication because 40 days is 3,456,000,000,000
        // microseconds, far past the 32-bit range.
        e.timestamp = LocalDateTime::now().addMicros(-qint64(daysAgo) * 24 * 3600 * 1'000'000);
        s.state().services().history.add(e);
    }
    auto modal = s.modal();
    pageOf<SettingsGeneralTab>(*modal)->retention()->choose("30d");
    testing_support::drainEvents();
    // The call returns how many entries it removed. A result of 1 here means choosing "30d" stored
    // the setting without pruning anything yet.
    EXPECT_EQ(s.state().applyHistoryRetention(), 1);
    ASSERT_EQ(s.state().allHistory().size(), 1);
    EXPECT_EQ(s.state().allHistory().first().roughPrompt, "recent");
}

// ---- Shortcuts

// The state's hotkeys, registered over a fake desktop that refuses the keys it is told to.
struct FakeDesktopHotkeys {
    // Collects the registrations the fake accepts, and holds the refused keys and the availability
    // flag that the tests set.
    FakeGlobalHotkeys hotkeys;
    OneWindowService windows;
    MemoryBoxStore store;
    // The overlay manager is built over an in-memory window service and box store with empty
    // callbacks, only so that registerAll has one to bind to.
    OverlayWindowManager overlay{windows, store.box(QStringLiteral("overlay_handoff")),
                                 [] { return std::nullopt; }, [] { return QString(); }};
    explicit FakeDesktopHotkeys(AppState& state) {
        // Every later registerHotkeys, including the one a captured combination triggers, goes
        // through registerAll against the fake.
        state.hotkeyRegistrar = [this, &state] {
            return hotkeyRegistration::registerAll(hotkeys, state.services().settings,
                                                   *state.services().templateBindings, overlay);
        };
        // Awaits the first registration so the default combination is already grabbed before the
        // test changes anything.
        testing_support::await(state.registerHotkeys());
    }
    // Registered combinations in the order the fake received them.
    QList<QKeyCombination> grabbed() const {
        QList<QKeyCombination> out;
        for (const auto& r : hotkeys.registered)
            out << r.hotkey;
        return out;
    }
};

// One row per case: the captured key and modifiers, the keys the fake refuses, the combination
// expected in settings, the keycap labels, and the expected start of the problem note.
struct HotkeyChangeCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    QList<Qt::Key> refused;
    const char* stored;
    QStringList keycaps;
    const char* problem; // the start of the note; none when there is none
};

// Makes gtest print a case by its name rather than its raw bytes.
void PrintTo(const HotkeyChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class HotkeyChangeTest : public testing::TestWithParam<HotkeyChangeCase> {};

// A captured combination is registered at once; the card, the dashboard's keycaps and the
// welcome name what is in force, and a combination that cannot be used says so and is not kept.
TEST_P(HotkeyChangeTest, ACapturedHotkeyIsRegisteredAtOnceOrRefusedWhereItWasSet) {
    const HotkeyChangeCase& c = GetParam();
    // A parameterised test has no shared fixture, so it builds its own.
    SettingsFixture s;
    // Seeds the notifications so that one exists whose body names the hotkey, checked below.
    await(s.f.notifications().seedIfNeeded());
    FakeDesktopHotkeys desktop(s.state());
    // Refusals are set only after the default combination was accepted in the constructor.
    desktop.hotkeys.refused = c.refused;
    s.state().openSettings(SettingsTab::shortcuts);
    auto modal = s.modal();
    auto* tab = pageOf<SettingsShortcutsTab>(*modal);
    ASSERT_NE(tab, nullptr);
    // The default, stored as ⌘⇧E, shows as Super, Shift, E.
    EXPECT_EQ(tab->keycaps()->keycaps(), (QStringList{"Super", "Shift", "E"}));
    click(tab->changeButton());
    ASSERT_TRUE(tab->isCapturing());
    QTest::keyClick(tab->capture(), c.key, c.modifiers);
    // Capture ends once the combination is handled, which happens later, so the test waits for it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !tab->isCapturing(); }));
    testing_support::drainEvents();

    EXPECT_EQ(s.state().services().settings.hotkeyCombo(), QString::fromUtf8(c.stored));
    EXPECT_EQ(s.state().analysisHotkey(), QString::fromUtf8(c.stored));
    // Exactly one grab remains, and it is the stored combination; a refused attempt leaves only
    // the earlier one.
    EXPECT_EQ(desktop.grabbed(),
              QList<QKeyCombination>{*hotkeyCombo::parse(QString::fromUtf8(c.stored))});
    EXPECT_EQ(tab->keycaps()->keycaps(), c.keycaps);
    // For the first case this gives "Ctrl+Alt+K", so the body must begin "Press Ctrl+Alt+K to
    // analyze".
    const QString names = c.keycaps.join(QLatin1Char('+'));
    EXPECT_TRUE(s.f.notifications().all().first().body.startsWith(QStringLiteral("Press ") + names +
                                                                  QStringLiteral(" to analyze")))
        << s.f.notifications().all().first().body.toStdString();
    // A dashboard built afresh reads the same hotkey from the state.
    HomeDashboard home(s.state(), {});
    EXPECT_EQ(home.keycaps()->keycaps(), c.keycaps);
    if (!c.problem) {
        EXPECT_TRUE(tab->problemNote()->isHidden());
        return;
    }
    EXPECT_FALSE(tab->problemNote()->isHidden());
    EXPECT_TRUE(tab->problemNote()->text().startsWith(QString::fromUtf8(c.problem)))
        << tab->problemNote()->text().toStdString();
}

// The fake accepts ⌃⌥K, so it is stored and shown. When K is refused, ⌘⇧E stays and the note names
// both combinations. Ctrl+Shift+Tab arrives as Key_Backtab, which is neither a letter nor a digit,
// so it is turned down and ⌘⇧E stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotkeyChangeTest,
    testing::Values(
        HotkeyChangeCase{"Registered",
                         Qt::ControlModifier | Qt::AltModifier,
                         Qt::Key_K,
                         {},
                         "⌃⌥K",
                         {"Ctrl", "Alt", "K"},
                         nullptr},
        HotkeyChangeCase{"RefusedKeepsTheOneBefore",
                         Qt::ControlModifier | Qt::AltModifier,
                         Qt::Key_K,
                         {Qt::Key_K},
                         "⌘⇧E",
                         {"Super", "Shift", "E"},
                         "The analysis hotkey ⌃⌥K could not be registered: another client holds "
                         "the key. Super+Shift+E stays in use."},
        HotkeyChangeCase{"NotALetterOrDigit",
                         Qt::ControlModifier | Qt::ShiftModifier,
                         Qt::Key_Backtab,
                         {},
                         "⌘⇧E",
                         {"Super", "Shift", "E"},
                         "Ctrl+Shift+Tab cannot be the analysis hotkey. Only a letter or a "
                         "digit, with modifiers, can be a global hotkey."}),
    [](const testing::TestParamInfo<HotkeyChangeCase>& info) {
        // Case names become the test names.
        return std::string(info.param.name);
    });

TEST_F(SettingsModalTest, HotkeyProblemsNameTheToggleCommandOnce) {
    // No analysis hotkey got registered.
    FakeDesktopHotkeys desktop(s.state());
    // With global hotkeys unavailable, the re-registration below grabs nothing and leaves no
    // analysis hotkey.
    desktop.hotkeys.available = false;
    await(s.state().registerHotkeys());
    ASSERT_FALSE(s.state().analysisHotkey());
    s.state().openSettings(SettingsTab::shortcuts);
    auto modal = s.modal();
    auto* tab = pageOf<SettingsShortcutsTab>(*modal);
    // The first message lacks the toggle command and the second already contains it. The note must
    // name the command exactly once in both, so the tab adds it only when it is missing.
    for (const QString& problem :
         {QStringLiteral("The analysis hotkey ⌘⇧E could not be registered: Another application "
                         "already uses this shortcut."),
          QStringLiteral("Global hotkeys are not available on this desktop. Bind the command "
                         "\"Vellaro --toggle\" to a key in your desktop's keyboard settings.")}) {
        s.state().setHotkeyProblem(problem);
        EXPECT_FALSE(tab->problemNote()->isHidden());
        EXPECT_TRUE(tab->problemNote()->text().startsWith(problem));
        EXPECT_EQ(tab->problemNote()->text().count("Vellaro --toggle"), 1) << problem.toStdString();
    }
    // Clearing the problem hides the note.
    s.state().setHotkeyProblem(std::nullopt);
    EXPECT_TRUE(tab->problemNote()->isHidden());
}

TEST_F(SettingsModalTest, TemplatesLinkClosesSettingsOnQuickTemplates) {
    s.state().openSettings(SettingsTab::shortcuts);
    auto modal = s.modal();
    // The link both closes settings and switches the shell to the templates section.
    click(pageOf<SettingsShortcutsTab>(*modal)->templatesLink());
    EXPECT_FALSE(s.state().settingsOpen());
    EXPECT_EQ(s.state().shellSection(), ShellSection::templates);
}

// ---- Profile

class ProfileTabTest : public SettingsModalTest {
protected:
    void open() {
        // The tab is set before the modal is built, because the modal opens on the state's tab.
        s.state().openSettings(SettingsTab::profile);
        modal = s.modal();
        tab = pageOf<SettingsProfileTab>(*modal);
        ASSERT_NE(tab, nullptr);
    }
    std::unique_ptr<SettingsModal> modal;
    SettingsProfileTab* tab = nullptr;
};

TEST_F(ProfileTabTest, SwatchesChooseTheAvatarColour) {
    open();
    EXPECT_EQ(tab->avatar()->toolTip(), "Change avatar color");
    EXPECT_FALSE(tab->swatchesOpen());
    click(tab->avatar());
    ASSERT_TRUE(tab->swatchesOpen());
    // Six swatches; the first is chosen while no colour has been stored.
    ASSERT_EQ(tab->swatches().size(), 6);
    EXPECT_TRUE(tab->swatches().at(0)->isChosen());
    click(tab->swatches().at(4));
    testing_support::drainEvents();
    EXPECT_FALSE(tab->swatchesOpen());
    // Choosing a swatch stores its ARGB value as a qint64 and closes the picker.
    EXPECT_EQ(s.state().services().settings.avatarColor(), qint64(0xFF7A5CFA));
    EXPECT_TRUE(tab->swatches().at(4)->isChosen());
    EXPECT_FALSE(tab->swatches().at(0)->isChosen());
    EXPECT_EQ(tab->avatar()->color(), QColor::fromRgba(0xFF7A5CFA));
}

TEST_F(ProfileTabTest, SaveNameTrimsAndOnlyActsOnAChange) {
    open();
    SettingsService& settings = s.state().services().settings;
    // Nothing has changed yet, so saving shows no confirmation.
    click(tab->saveName());
    testing_support::drainEvents();
    EXPECT_FALSE(tab->savedShown());
    QTest::keyClicks(tab->firstName()->edit(), "  ada  ");
    QTest::keyClicks(tab->lastName()->edit(), " lovelace");
    EXPECT_TRUE(tab->namesChanged());
    click(tab->saveName());
    EXPECT_TRUE(waitUntil([&] { return tab->savedShown(); }));
    // Surrounding spaces are trimmed before storing.
    EXPECT_EQ(settings.firstName(), "ada");
    EXPECT_EQ(settings.lastName(), "lovelace");
    EXPECT_FALSE(tab->namesChanged());
    // Initials come from the first letter of each saved name, uppercased: "ada" and "lovelace"
    // give "AL".
    EXPECT_EQ(tab->avatar()->initials(), "AL");
    // The confirmation hides itself after a while.
    EXPECT_TRUE(waitUntil([&] { return !tab->savedShown(); }));
}

TEST_F(ProfileTabTest, PreferencesSaveAtOnceAndKeepTheLastTool) {
    await(s.state().saveProfile(profileWithTools({"Cursor"})));
    open();
    ASSERT_NE(tab->chip("Cursor"), nullptr);
    EXPECT_TRUE(tab->chip("Cursor")->isSelected());
    const Json before = s.state().profile()->toMap();
    // Deselecting the only selected tool is refused: the stored profile is unchanged and the chip
    // stays selected.
    click(tab->chip("Cursor"));
    testing_support::drainEvents();
    EXPECT_EQ(s.state().profile()->toMap(), before);
    EXPECT_TRUE(tab->chip("Cursor")->isSelected());
    EXPECT_FALSE(tab->savedShown());

    click(tab->chip("Codex"));
    click(tab->chip(projectFocus::label(ProjectFocus::mobile)));
    click(tab->chip(experienceLevel::label(ExperienceLevel::vibeCoder)));
    // The second segment is the one that stores ToneLevel::explained.
    QTest::mouseClick(tab->tone(), Qt::LeftButton, {}, tab->tone()->segmentRect(1).center());
    // The tone is the last change made, so once it is stored the earlier chip changes have been
    // saved too.
    ASSERT_TRUE(
        waitUntil([&] { return s.state().profile()->tonePreference() == ToneLevel::explained; }));
    const UserProfile after = *s.state().profile();
    EXPECT_EQ(after.primaryTools(), (QStringList{"Cursor", "Codex"}));
    EXPECT_EQ(after.projectFocus(), ProjectFocus::mobile);
    EXPECT_EQ(after.experienceLevel(), ExperienceLevel::vibeCoder);
    // Saving preferences keeps the profile's original creation time.
    EXPECT_EQ(after.createdAt(), UserProfile::fromMap(before).createdAt());
    EXPECT_TRUE(tab->savedShown());
    EXPECT_TRUE(tab->chip("Codex")->isSelected());
}

TEST_F(ProfileTabTest, NoProfileShowsNoPreferences) {
    open();
    // Without a saved profile, the tab builds neither the tool chips nor the tone control.
    EXPECT_EQ(tab->chip("Cursor"), nullptr);
    EXPECT_EQ(tab->tone(), nullptr);
}

TEST_F(ProfileTabTest, SignOutRunsTheMainFlowsSignOut) {
    int signOuts = 0;
    // Replaces the state's sign-out hook with one that counts its calls and closes settings, as
    // the main flow's would.
    s.state().onSignOut = [&]() -> QCoro::Task<> {
        ++signOuts;
        s.state().closeSettings();
        co_return;
    };
    open();
    click(tab->changePasswordButton());
    click(tab->signOutButton());
    EXPECT_TRUE(waitUntil([&] { return signOuts == 1; }));
    EXPECT_FALSE(s.state().settingsOpen());
}

// ---- Data & Privacy

class PrivacyTabTest : public SettingsModalTest {
protected:
    void open() {
        s.state().openSettings(SettingsTab::privacy);
        modal = s.modal();
        tab = pageOf<SettingsPrivacyTab>(*modal);
        ASSERT_NE(tab, nullptr);
    }
    std::unique_ptr<SettingsModal> modal;
    SettingsPrivacyTab* tab = nullptr;
};

TEST_F(PrivacyTabTest, QueueCardCountsTheOutboxAndFlushes) {
    LocalSyncOutboxService& outbox = s.state().services().outbox;
    // Five events are flushed and two more are left pending, so the card reads 2 pending out of 7
    // stored.
    for (int i = 0; i < 5; ++i)
        outbox.enqueue(SyncEventType::analysisCreated, Json::object());
    await(outbox.flushPending());
    for (int i = 0; i < 2; ++i)
        outbox.enqueue(SyncEventType::analysisCreated, Json::object());
    open();
    EXPECT_EQ(tab->queueCard()->description(), "2 pending · 7 safe metadata events stored locally");
    EXPECT_EQ(tab->flushButton()->label(), "Flush local queue");
    click(tab->flushButton());
    // After the flush the button reads "Ready" and the card reports the queue synced, still
    // counting all 7 events.
    ASSERT_TRUE(waitUntil([&] { return tab->flushButton()->label() == "Ready"; }));
    EXPECT_EQ(tab->queueCard()->description(),
              "Synced locally · 7 safe metadata events stored locally");
}

// The overlay's question about screen pictures, answered or changed here; the stored answer
// is what the overlay reads before any grab.
TEST_F(PrivacyTabTest, TheScreenPictureSwitchStoresTheAnswer) {
    const SettingsService& settings = s.state().services().settings;
    open();
    // The default answer "ask" shows the switch as off. The first click stores "allowed" and the
    // second "declined", never "ask" again.
    EXPECT_EQ(settings.screenPictureConsent(), ScreenPictureConsent::ask);
    EXPECT_FALSE(tab->screenSwitch()->value());
    click(tab->screenSwitch());
    ASSERT_TRUE(waitUntil(
        [&] { return settings.screenPictureConsent() == ScreenPictureConsent::allowed; }));
    EXPECT_TRUE(waitUntil([&] { return tab->screenSwitch()->value(); }));
    click(tab->screenSwitch());
    ASSERT_TRUE(waitUntil(
        [&] { return settings.screenPictureConsent() == ScreenPictureConsent::declined; }));
    EXPECT_TRUE(waitUntil([&] { return !tab->screenSwitch()->value(); }));
}

TEST_F(PrivacyTabTest, ClearAllAsksWithTheCountAndCancelKeepsEverything) {
    s.saveAnalyses(12);
    ASSERT_EQ(s.state().allHistory().size(), 12);
    open();
    EXPECT_EQ(tab->exportCard()->description(), "12 entries stored locally");
    click(tab->clearButton());
    ASSERT_NE(tab->clearDialog(), nullptr);
    // The question states the current number of entries.
    EXPECT_EQ(tab->clearDialog()->text(),
              "This will delete all 12 stored analyses. This cannot be undone.");
    click(tab->clearDialog()->cancelButton());
    testing_support::drainEvents();
    EXPECT_EQ(s.state().allHistory().size(), 12);

    // A click beside the dialog is a no as well.
    click(tab->clearButton());
    ASSERT_NE(tab->clearDialog(), nullptr);
    // A corner point of the barrier lies outside the dialog, which counts as a cancel.
    QTest::mouseClick(tab->clearDialog()->barrier(), Qt::LeftButton, {}, QPoint(3, 3));
    testing_support::drainEvents();
    EXPECT_EQ(s.state().allHistory().size(), 12);

    click(tab->clearButton());
    click(tab->clearDialog()->clearButton());
    // Clearing completes later, so the test waits for the history to empty before reading the
    // card.
    EXPECT_TRUE(waitUntil([&] { return s.state().allHistory().isEmpty(); }));
    EXPECT_EQ(tab->exportCard()->description(), "0 entries stored locally");
}

TEST_F(PrivacyTabTest, ExportWritesTheWholeHistoryPrivately) {
    s.f.save("first", 10);
    s.f.save("second", 5);
    open();
    const QString path = QDir(s.config.path()).filePath("out/vellaro-history.json");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A stale file already at the path shows that export replaces its content rather than
    // appending.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    // The fake picker answers the save dialog with this path.
    s.files.savePath = path;
    click(tab->exportButton());
    ASSERT_TRUE(waitUntil([&] { return !tab->exportNote().isEmpty(); }));
    EXPECT_EQ(s.files.saveTitle, "Export analysis history");
    EXPECT_EQ(s.files.suggestedName, "vellaro-history.json");
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto parsed = json::parse(written.readAll().toStdString());
    ASSERT_TRUE(parsed && parsed->is_array());
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0]["roughPrompt"], "second"); // newest first
    // Neither group nor others may read the exported file.
    EXPECT_EQ(written.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(tab->exportNote().contains(path));
}

TEST_F(PrivacyTabTest, ExportThatCannotWriteNamesThePathAndTheReason) {
    s.f.save("first", 10);
    open();
    // Export does not create missing parent folders, so the write fails and the note reports the
    // path.
    const QString path = QDir(s.config.path()).filePath("missing/folder/history.json");
    s.files.savePath = path;
    click(tab->exportButton());
    ASSERT_TRUE(waitUntil([&] { return !tab->exportNote().isEmpty(); }));
    EXPECT_TRUE(tab->exportNote().contains(path)) << tab->exportNote().toStdString();
    EXPECT_FALSE(QFile::exists(path));

    // A cancelled dialog writes nothing and says nothing new.
    s.files.savePath.reset();
    const QString note = tab->exportNote();
    click(tab->exportButton());
    testing_support::drainEvents();
    EXPECT_EQ(tab->exportNote(), note);
}

TEST_F(PrivacyTabTest, HealthCardFollowsTheReport) {
    open();
    ProductHealthSettingsCard* card = tab->healthCard();
    // Before any check has run, the card reads "Ready".
    EXPECT_EQ(card->readiness(), "Ready"); // nothing known yet is not a failure
    // Without an AI key configured, the check reports action needed, tinted with the dark theme's
    // danger colour.
    await(s.state().runHealthCheck());     // no key
    EXPECT_EQ(card->readiness(), "Action needed");
    EXPECT_TRUE(card->headline().startsWith("Product health · "));
    EXPECT_EQ(card->tint(), AppTheme::dark().palette.danger);
    ASSERT_EQ(card->pills().size(), 3);
    EXPECT_EQ(card->pills().at(0)->item().title, "AI analysis: Not set up");
    EXPECT_TRUE(card->pills().at(0)->toolTip().contains("\n"));
    // Each pill is capped at kMaxWidth, and its tooltip spans several lines.
    EXPECT_LE(card->pills().at(0)->width(), HealthStatusPill::kMaxWidth);
}

// ---- Updates

TEST_F(SettingsModalTest, UpdatesCheckSaysUpToDateForTwoSeconds) {
    s.state().openSettings(SettingsTab::updates);
    auto modal = s.modal();
    auto* tab = pageOf<SettingsUpdatesTab>(*modal);
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(tab->upToDateShown());
    click(tab->checkButton());
    // The up-to-date mark appears as soon as the button is clicked. It should hide after about two
    // seconds, and the wait allows four.
    EXPECT_TRUE(tab->upToDateShown());
    EXPECT_TRUE(waitUntil([&] { return !tab->upToDateShown(); }, std::chrono::seconds(4)));
}

} // namespace
