#include "platform/XcbGlobalHotkeys.h"

#include "TestSupport.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

extern XvfbServer* g_xvfb;

using testing_support::await;
using testing_support::waitUntil;

namespace {

constexpr QKeyCombination kSuperShiftE = Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_E;

void press(const QString& keys) {
    ASSERT_TRUE(g_xvfb->run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}));
}

TEST(XcbGlobalHotkeys, FiresOnKeyDownWithLocksOnAndNotAfterUnregistering) {
    XcbGlobalHotkeys hotkeys;
    ASSERT_TRUE(hotkeys.isAvailable());
    int fired = 0;
    ASSERT_TRUE(await(hotkeys.registerHotkey(kSuperShiftE, [&] { ++fired; })));
    const QKeyCombination digit = Qt::ControlModifier | Qt::AltModifier | Qt::Key_7;
    int digitFired = 0;
    ASSERT_TRUE(await(hotkeys.registerHotkey(digit, [&] { ++digitFired; })));

    press(QStringLiteral("super+shift+e"));
    EXPECT_TRUE(waitUntil([&] { return fired == 1; }));
    press(QStringLiteral("ctrl+alt+7"));
    EXPECT_TRUE(waitUntil([&] { return digitFired == 1; }));
    // Without the modifiers, or with others, nothing fires. Key events arrive in order, so once
    // the digit hotkey pressed after them has fired, they have been seen.
    press(QStringLiteral("shift+e"));
    press(QStringLiteral("ctrl+super+shift+e"));
    press(QStringLiteral("ctrl+alt+7"));
    EXPECT_TRUE(waitUntil([&] { return digitFired == 2; }));
    EXPECT_EQ(fired, 1);

    // NumLock and CapsLock on.
    press(QStringLiteral("Num_Lock"));
    press(QStringLiteral("Caps_Lock"));
    press(QStringLiteral("super+shift+e"));
    EXPECT_TRUE(waitUntil([&] { return fired == 2; }));
    press(QStringLiteral("Num_Lock"));
    press(QStringLiteral("Caps_Lock"));

    await(hotkeys.unregisterAll());
    // A combination grabbed afterwards marks the moment the released one would have fired.
    int laterFired = 0;
    const QKeyCombination later = Qt::ControlModifier | Qt::AltModifier | Qt::Key_8;
    ASSERT_TRUE(await(hotkeys.registerHotkey(later, [&] { ++laterFired; })));
    press(QStringLiteral("super+shift+e"));
    press(QStringLiteral("ctrl+alt+8"));
    EXPECT_TRUE(waitUntil([&] { return laterFired == 1; }));
    EXPECT_EQ(fired, 2);
}

TEST(XcbGlobalHotkeys, FiresOnEveryPressWhileOneOfItsWindowsHasTheFocus) {
    // The summoned overlay takes the keyboard; key events then reach it as usual, and xdotool
    // (like many people) lets go of the modifiers before the key.
    XcbGlobalHotkeys hotkeys;
    int fired = 0;
    ASSERT_TRUE(await(hotkeys.registerHotkey(kSuperShiftE, [&] { ++fired; })));
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    for (int expected = 1; expected <= 3; ++expected) {
        press(QStringLiteral("super+shift+e"));
        EXPECT_TRUE(waitUntil([&] { return fired == expected; })) << "press " << expected;
    }
}

TEST(XcbGlobalHotkeys, ACombinationHeldByAnotherClientIsRefused) {
    QProcess holder;
    holder.setProcessEnvironment(g_xvfb->environment());
    holder.start(QStringLiteral(GRAB_HOLDER_PATH), {});
    ASSERT_TRUE(holder.waitForReadyRead(30000));

    XcbGlobalHotkeys hotkeys;
    const Result<void> refused = await(hotkeys.registerHotkey(kSuperShiftE, [] {}));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.error().isEmpty());
    // A free combination still works.
    EXPECT_TRUE(await(hotkeys.registerHotkey(Qt::MetaModifier | Qt::Key_K, [] {})));
    // Only letters and digits are grabbed.
    const Result<void> function =
        await(hotkeys.registerHotkey(Qt::MetaModifier | Qt::Key_F1, [] {}));
    EXPECT_FALSE(function);
    EXPECT_EQ(function.error(), "No key on this keyboard types F1.");

    holder.kill();
    holder.waitForFinished();
}

} // namespace
