/*
 * Runs hotkeyRegistration::registerAll against a fake global-hotkey backend and the settings,
 * template bindings and overlay manager provided by HotkeyStores. The report holds an optional
 * problem for the analysis hotkey and, keyed by template id, why a bound template is inactive.
 * Each case reads back what the fake recorded: the registered combinations in order with their
 * actions, the unregister calls, and the effect of refused keys or an unavailable backend.
 */
#include "app/HotkeyRegistration.h"
#include "app/OverlayWindowManager.h"
#include "models/QuickTemplate.h"
#include "platform/ChannelRouter.h"
#include "services/stores/SettingsService.h"
#include "services/stores/TemplateBindingsService.h"

#include "FakeGlobalHotkeys.h"
#include "HotkeyStores.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

using FakeHotkeys = FakeGlobalHotkeys;

class HotkeyRegistrationTest : public testing::Test, protected HotkeyStores {
protected:
    // Most cases only need the analysis problem; registerForReport returns the whole report.
    std::optional<QString> registerAll() { return registerForReport().analysisProblem; }
    hotkeyRegistration::Report registerForReport() {
        // The call is awaited, so registration has finished and the fake's lists are final when
        // the test reads them.
        return await(hotkeyRegistration::registerAll(hotkeys, settings, bindings, overlay));
    }

    FakeHotkeys hotkeys;
};

TEST_F(HotkeyRegistrationTest, AnalysisHotkeyFromTheSettingsWithTheFallback) {
    await(settings.setHotkeyCombo(QStringLiteral("⌃⌥7")));
    EXPECT_EQ(registerAll(), std::nullopt);
    ASSERT_EQ(hotkeys.registered.size(), 1);
    EXPECT_EQ(hotkeys.registered[0].hotkey, Qt::ControlModifier | Qt::AltModifier | Qt::Key_7);

    // A setting that cannot be expressed registers ⌘⇧E; every run starts from nothing.
    await(settings.setHotkeyCombo(QStringLiteral("⌘⇧Space")));
    EXPECT_EQ(registerAll(), std::nullopt);
    // Two unregister calls after two runs: each run clears what came before and registers again,
    // so one hotkey stays registered, not two.
    EXPECT_EQ(hotkeys.unregisterCalls, 2);
    ASSERT_EQ(hotkeys.registered.size(), 1);
    EXPECT_EQ(hotkeys.registered[0].hotkey, Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_E);

    // Firing it toggles the overlay without a prefill.
    handoff.put(OverlayWindowManager::kPrefillKey, "left over");
    // The action is called directly, as the backend would call it on a key press; the overlay
    // shows asynchronously, hence the wait.
    hotkeys.registered[0].action();
    EXPECT_TRUE(testing_support::waitUntil([&] { return overlay.overlayVisible(); }));
    EXPECT_FALSE(prefill());
}

TEST_F(HotkeyRegistrationTest, TemplateBindingsRegisterInOrderAndSkipWhatCannotBeUsed) {
    await(bindings.bind(QStringLiteral("accessibility"), QStringLiteral("⌘⇧A")));
    await(bindings.bind(QStringLiteral("copy"), QStringLiteral("⌘⇧F1"))); // cannot parse
    await(bindings.bind(QStringLiteral("no-such-template"), QStringLiteral("⌘⇧N")));
    await(bindings.bind(QStringLiteral("security"), QStringLiteral("⌘⇧S"))); // refused
    // Refusal goes by Qt::Key, so any combination on S is refused; here that is only the security
    // binding.
    hotkeys.refused = {Qt::Key_S};
    const hotkeyRegistration::Report report = registerForReport();
    EXPECT_EQ(report.analysisProblem, std::nullopt);
    // The two that do not work say why, by template id; the others are absent.
    EXPECT_EQ(report.inactiveTemplates.keys(), (QStringList{"copy", "security"}));
    EXPECT_EQ(report.inactiveTemplates.value("security"), "another client holds the key");
    EXPECT_EQ(report.inactiveTemplates.value("copy"),
              "Only a letter or a digit, with modifiers, can be a global hotkey.");

    QList<Qt::Key> keys;
    for (const auto& r : hotkeys.registered)
        keys << r.hotkey.key();
    // The analysis hotkey comes first, then the usable bindings in the order they were bound.
    EXPECT_EQ(keys, (QList<Qt::Key>{Qt::Key_E, Qt::Key_A, Qt::Key_N}));

    // Index 1 is the accessibility binding; draining events lets the toggle write its prefill
    // before the test reads it.
    hotkeys.registered[1].action();
    testing_support::drainEvents();
    EXPECT_EQ(prefill(), Json(json::toStd(quickTemplates::byId("accessibility").prompt)));
    // An unknown id fires with the first template's prompt.
    hotkeys.registered[2].action();
    testing_support::drainEvents();
    EXPECT_EQ(prefill(), Json(json::toStd(quickTemplates::catalogue().first().prompt)));
}

TEST_F(HotkeyRegistrationTest, ARefusedOrUnavailableAnalysisHotkeyIsReported) {
    // No combination is set in settings, so refusing E blocks the default analysis hotkey.
    hotkeys.refused = {Qt::Key_E};
    const auto refused = registerAll();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->startsWith(QStringLiteral("The analysis hotkey ⌘⇧E could not be "
                                                   "registered: another client holds the key")))
        << refused->toStdString();

    // With the backend unavailable, the analysis problem points to the command-line toggle, a
    // bound template gets the unavailability reason, and nothing is registered.
    hotkeys.available = false;
    await(bindings.bind(QStringLiteral("visual"), QStringLiteral("⌘⇧V")));
    const hotkeyRegistration::Report report = registerForReport();
    ASSERT_TRUE(report.analysisProblem);
    EXPECT_TRUE(report.analysisProblem->contains(QStringLiteral("Vellaro --toggle")));
    EXPECT_EQ(report.inactiveTemplates.value("visual"),
              "Global hotkeys are not available on this desktop.");
    EXPECT_TRUE(hotkeys.registered.isEmpty());
}

} // namespace
