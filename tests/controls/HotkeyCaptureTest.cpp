/*
 * Tests feed key events straight to a focused HotkeyCapture and check the strings it passes to its
 * callback: modifier symbols always in the order ⌃⌥⇧⌘, then one label for the key. A table of
 * cases covers letters, digits, shifted keys, named keys and the unknown key. Further tests check
 * that bare modifiers, key releases and autorepeats report nothing, and that capturing goes on
 * after the first combination. The last two check that the capture takes the focus when shown and
 * gets keys ahead of a window shortcut.
 */
#include "controls/HotkeyCapture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// text is the event's text, which may be empty or a control character. expected is the one string
// the callback must receive.
struct KeyCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    QString text;
    QString expected;
};

// Gives googletest a readable name for a failing row.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class HotkeyCaptureKeys : public testing::TestWithParam<KeyCase> {};

// A shown capture with the focus, recording what it reports.
struct CaptureFixture {
    // captured is declared before capture, so it is built before, and destroyed after, the capture
    // whose callback appends to it.
    QStringList captured;
    HotkeyCapture capture{[this](const QString& c) { captured.append(c); },
                          QStringLiteral("Press any key combination...")};
    // Shown, activated and focused, as a capture in a real window would be when keys arrive.
    CaptureFixture() {
        capture.show();
        capture.activateWindow();
        capture.setFocus();
    }
};

TEST_P(HotkeyCaptureKeys, ReportsTheCombination) {
    const KeyCase& c = GetParam();
    CaptureFixture f;
    QTest::sendKeyEvent(QTest::Press, &f.capture, c.key, c.text, c.modifiers);
    // Exactly one press, so exactly one report; more would mean a duplicate, none a dropped key.
    ASSERT_EQ(f.captured.size(), 1);
    EXPECT_EQ(f.captured.first(), c.expected);
}

// Examples from the rows: Meta with Shift and K gives "⇧⌘K". All four modifiers, passed in any
// order, give "⌃⌥⇧⌘E". Text "a" with no modifier gives "A". Control+K with text U+000B ignores the
// text and gives "⌃K". Shift with Key_Exclam gives "⇧⌘1", and with Key_Question gives "⌃⇧/".
// Key_Backtab gives "⇧Tab", and Key_unknown gives "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, HotkeyCaptureKeys,
    testing::Values(
        KeyCase{"CommandShiftK", Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_K, "K", "⇧⌘K"},
        KeyCase{"ControlOptionF5", Qt::ControlModifier | Qt::AltModifier, Qt::Key_F5, "", "⌃⌥F5"},
        KeyCase{"AllFourInOrder",
                Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier,
                Qt::Key_E, "", "⌃⌥⇧⌘E"},
        KeyCase{"PlainLowerLetter", Qt::NoModifier, Qt::Key_A, "a", "A"},
        KeyCase{"ControlLetterWithControlCharacterText", Qt::ControlModifier, Qt::Key_K,
                QString(QChar(0x0B)), "⌃K"},
        KeyCase{"Space", Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_Space, " ", "⇧⌘Space"},
        KeyCase{"Digit", Qt::ControlModifier | Qt::AltModifier, Qt::Key_7, "7", "⌃⌥7"},
        KeyCase{"ShiftedDigitIsTheDigit", Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_Exclam, "!",
                "⇧⌘1"},
        KeyCase{"ShiftedPunctuationIsItsKey", Qt::ControlModifier | Qt::ShiftModifier,
                Qt::Key_Question, "?", "⌃⇧/"},
        KeyCase{"PageUpReadsWhole", Qt::ControlModifier, Qt::Key_PageUp, "", "⌃Page Up"},
        KeyCase{"LongLabelUnchanged", Qt::NoModifier, Qt::Key_Return, "\r", "Return"},
        KeyCase{"TabIsCapturedNotFocusMove", Qt::NoModifier, Qt::Key_Tab, "\t", "Tab"},
        KeyCase{"ShiftTabIsTabWithShift", Qt::ShiftModifier, Qt::Key_Backtab, "", "⇧Tab"},
        KeyCase{"UnknownKeyWithoutLabel", Qt::NoModifier, Qt::Key_unknown, "", "?"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(HotkeyCapture, ModifierPressesAloneAreIgnored) {
    CaptureFixture f;
    // Each modifier key, Super_L and Super_R included, is pressed alone with Shift held, and none
    // of them is a combination.
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Super_L,
                        Qt::Key_Super_R})
        QTest::sendKeyEvent(QTest::Press, &f.capture, key, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(f.captured.isEmpty());
}

TEST(HotkeyCapture, ReleasesAndRepeatsAreNotCaptured) {
    CaptureFixture f;
    // A release on its own, then a press marked autorepeat, and neither reports anything.
    QTest::sendKeyEvent(QTest::Release, &f.capture, Qt::Key_K, "k", Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k", /*autorep=*/true);
    QApplication::sendEvent(&f.capture, &repeat);
    EXPECT_TRUE(f.captured.isEmpty());
}

TEST(HotkeyCapture, KeepsCapturingUntilRemoved) {
    CaptureFixture f;
    // keyClick sends a press and a release. Only the two presses report, in order, and the capture
    // keeps going after the first.
    QTest::keyClick(&f.capture, Qt::Key_A, Qt::MetaModifier);
    QTest::keyClick(&f.capture, Qt::Key_B, Qt::MetaModifier);
    EXPECT_EQ(f.captured, (QStringList{"⌘A", "⌘B"}));
}

TEST(HotkeyCapture, TakesTheFocusWhenFirstShown) {
    QWidget window;
    // Another widget holds the focus first, so the capture has to take it when it is shown later.
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* capture = new HotkeyCapture([](const QString&) {}, QStringLiteral("hint"), &window);
    capture->show();
    // Focus can arrive after show returns, so the test waits up to 1000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return capture->hasFocus(); }, 1000));
}

// A window-wide Ctrl+C action competes with the capture for the same keys. The capture must report
// "⌃C" while the action's counter stays at 0.
TEST(HotkeyCapture, ClaimsKeysBeforeWindowShortcuts) {
    QWidget window;
    QStringList captured;
    auto* capture =
        new HotkeyCapture([&](const QString& c) { captured.append(c); }, "hint", &window);
    int shortcutFired = 0;
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QObject::connect(action, &QAction::triggered, [&] { ++shortcutFired; });
    window.addAction(action);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    capture->setFocus();
    QTest::keyClick(capture, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(shortcutFired, 0);
    EXPECT_EQ(captured, QStringList{"⌃C"});
}

} // namespace
