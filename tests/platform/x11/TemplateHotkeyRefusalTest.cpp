#include "app/HotkeyRegistration.h"
#include "app/OverlayWindowManager.h"
#include "controls/HotkeyCapture.h"
#include "controls/SelectChip.h"
#include "core/Async.h"
#include "features/main/BindingRow.h"
#include "features/main/QuickTemplatesScreen.h"
#include "models/QuickTemplate.h"
#include "platform/XcbGlobalHotkeys.h"
#include "services/stores/SettingsService.h"
#include "services/stores/TemplateBindingsService.h"

#include "HotkeyStores.h"
#include "TestSupport.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

extern XvfbServer* g_xvfb;

using testing_support::await;
using testing_support::waitUntil;

namespace {

// The templates screen over the real X grabs: each change of a binding registers every hotkey
// again and tells the screen which bindings did not become active.
struct TemplatesOverX : HotkeyStores {
    XcbGlobalHotkeys hotkeys;
    int registrations = 0;
    QuickTemplatesScreen screen{bindings,
                                [this] { async::startDetached(reRegister(), "hotkeys"); }};

    QCoro::Task<> reRegister() {
        hotkeyRegistration::Report report =
            co_await hotkeyRegistration::registerAll(hotkeys, settings, bindings, overlay);
        screen.setInactiveBindings(std::move(report.inactiveTemplates));
        ++registrations;
    }
    void bind(int templateIndex, Qt::KeyboardModifiers modifiers, Qt::Key key) {
        QTest::mouseClick(screen.templateChips().at(templateIndex), Qt::LeftButton);
        ASSERT_NE(screen.capture(), nullptr);
        const int before = registrations;
        QTest::keyClick(screen.capture(), key, modifiers);
        ASSERT_TRUE(waitUntil([&] { return registrations == before + 1; }));
    }
};

TEST(TemplateHotkeys, ACombinationAnotherClientHoldsShowsAsNotActiveAndAFreeOneWorksAtOnce) {
    QProcess holder; // holds Super+Shift+E
    holder.setProcessEnvironment(g_xvfb->environment());
    holder.start(QStringLiteral(GRAB_HOLDER_PATH), {});
    ASSERT_TRUE(holder.waitForReadyRead(30000));

    TemplatesOverX t;
    await(t.settings.setHotkeyCombo(QStringLiteral("⌃⌥7")));
    t.screen.resize(1000, 640);
    t.screen.show();

    t.bind(2, Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_E); // Security check, ⇧⌘E
    ASSERT_EQ(t.screen.rows().size(), 1);
    EXPECT_FALSE(t.screen.rows()[0]->isActive());
    EXPECT_EQ(t.screen.rows()[0]->statusText(),
              "Not active: Another application already uses this shortcut.");

    // A free combination needs no restart: pressing it opens the overlay with the prompt.
    t.bind(4, Qt::ControlModifier | Qt::AltModifier, Qt::Key_V); // Polish visual, ⌃⌥V
    ASSERT_EQ(t.screen.rows().size(), 2);
    EXPECT_FALSE(t.screen.rows()[0]->isActive());
    EXPECT_TRUE(t.screen.rows()[1]->isActive());
    ASSERT_TRUE(g_xvfb->run(QStringLiteral("xdotool"),
                            {QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    EXPECT_TRUE(waitUntil(
        [&] { return t.prefill() == Json(json::toStd(quickTemplates::byId("visual").prompt)); }));

    // Once the other client lets go, binding again takes the combination.
    holder.kill();
    holder.waitForFinished();
    t.bind(2, Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_E);
    EXPECT_TRUE(t.screen.rows()[0]->isActive());
    await(t.hotkeys.unregisterAll());
}

} // namespace
