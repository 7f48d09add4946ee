// The analysis hotkey changed in Settings → Shortcuts while Vellaro runs: the new combination
// opens the overlay at once and the old one no longer does. Where to click is laid out
// offscreen by the same widgets.
#include "controls/GhostButtonSmall.h"
#include "features/main/AppShell.h"
#include "features/main/Sidebar.h"
#include "features/main/SidebarItem.h"
#include "features/settings/SettingsModal.h"
#include "features/settings/SettingsNavItem.h"
#include "features/settings/SettingsShortcutsTab.h"

#include "ShellFixture.h"
#include "SignedInApp.h"

namespace {

struct ShortcutSpots {
    QPoint settingsItem;
    QPoint shortcutsItem;
    QPoint changeButton;
};

// In a 1100 × 720 main window.
ShortcutSpots shortcutSpots() {
    ShellFixture f;
    AppState& state = f.state();
    AppShell shell(state, {.settingsContent = [&state] { return new SettingsModal(state, {}); }},
                   nullptr, f.clock);
    shell.resize(1100, 720);
    shell.show();
    testing_support::drainEvents();
    const auto centre = [&](QWidget* w) { return w->mapTo(&shell, w->rect().center()); };
    ShortcutSpots spots;
    spots.settingsItem = centre(shell.sidebar()->settingsItem());
    state.openSettings(SettingsTab::shortcuts);
    testing_support::drainEvents();
    auto* modal = shell.findChild<SettingsModal*>();
    auto* tab = modal ? qobject_cast<SettingsShortcutsTab*>(modal->page()) : nullptr;
    if (!tab)
        return spots;
    spots.shortcutsItem = centre(modal->navItem(SettingsTab::shortcuts));
    spots.changeButton = centre(tab->changeButton());
    return spots;
}

using HotkeySettingsTest = SignedInApp;

TEST_F(HotkeySettingsTest, ANewAnalysisHotkeyWorksAtOnceAndTheOldOneNoLonger) {
    const ShortcutSpots spots = shortcutSpots();
    ASSERT_FALSE(spots.changeButton.isNull());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(log.contains(QStringLiteral("[hotkey] analysis hotkey ⌘⇧E registered")))
        << failure();

    clickAt(spots.settingsItem);
    clickAt(spots.shortcutsItem);
    shot(QStringLiteral("shortcuts-1-tab"));
    clickAt(spots.changeButton);
    shot(QStringLiteral("shortcuts-2-capturing"));
    keys({QStringLiteral("ctrl+alt+p")});
    ASSERT_TRUE(logged(QStringLiteral("[hotkey] analysis hotkey ⌃⌥P registered"))) << failure();
    shot(QStringLiteral("shortcuts-3-changed"));

    // The old combination first, then the new: the new one opens the overlay. The presses of
    // grabbed keys are logged as they arrive, in order, so by the time the new one's is there
    // the old one's would be too.
    const qsizetype from = log.size();
    keys({QStringLiteral("super+shift+e"), QStringLiteral("ctrl+alt+p")});
    ASSERT_TRUE(logged(QStringLiteral("[hotkey] pressed ⌃⌥P"))) << failure();
    ASSERT_TRUE(until([&] { return overlayShown(); })) << failure();
    EXPECT_FALSE(log.mid(from).contains(QStringLiteral("pressed ⌘⇧E"))) << failure();

    // Kept with the account's settings: the next start registers the new combination.
    stop();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(log.contains(QStringLiteral("[hotkey] analysis hotkey ⌃⌥P registered")))
        << failure();
}

} // namespace
