/*
 * Checks the hotkeyCombo text format. Parsing takes a run of modifier symbols followed by exactly
 * one letter or digit, and rejects named keys, missing or extra keys, separators and characters
 * outside that set. The tests also cover the default analysis hotkey, the fixed order in which
 * combinations are written back, the desktop key names and keycaps shown to users, and how a
 * shifted key press is undone.
 */
#include "platform/HotkeyCombo.h"

#include <gtest/gtest.h>

namespace {

// Short names for the modifier flags the expected combinations are built from; kSuper is Qt's Meta
// modifier.
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kSuper = Qt::MetaModifier;

TEST(HotkeyCombo, ParsesModifiersInAnyOrderAndOneLetterOrDigit) {
    struct Case {
        const char* text;
        QKeyCombination expected;
    };
    // Modifier order does not matter, a lowercase letter parses to the same key, and a modifier
    // given twice counts once.
    const Case cases[] = {
        {"\u2318\u21E7E", kSuper | kShift | Qt::Key_E},
        {"\u21E7\u2318E", kSuper | kShift | Qt::Key_E},
        {"\u2318\u21E7e", kSuper | kShift | Qt::Key_E},
        {"E", QKeyCombination(Qt::Key_E)},
        {"\u2318\u2318K", kSuper | Qt::Key_K},
        {"\u2303\u23257", kCtrl | kAlt | Qt::Key_7},
        {"\u2303\u2325\u21E7\u2318Z", kCtrl | kAlt | kShift | kSuper | Qt::Key_Z},
    };
    for (const Case& c : cases) {
        // The texts are UTF-8 in the source, so fromUtf8 is needed to get the symbols as single
        // characters.
        const auto parsed = hotkeyCombo::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(HotkeyCombo, RejectsWhatCannotBeExpressed) {
    // Each text fails for one reason: a named key, a function key, no key, two keys, a separator,
    // a trailing space, a character outside letters and digits, or a key before the modifiers.
    for (const char* text :
         {"\u2318\u21E7Space", "\u2318\u21E7F1", "\u2318\u21E7", "\u2318\u21E7EE", "\u2318-E", "",
          "\u2318\u21E7 ", "\u2318\u21E7\u00e9", "E\u2318"})
        EXPECT_FALSE(hotkeyCombo::parse(QString::fromUtf8(text))) << text;
}

TEST(HotkeyCombo, DefaultIsCommandShiftE) {
    EXPECT_EQ(hotkeyCombo::kDefaultAnalysisHotkey, QStringLiteral("⌘⇧E"));
    EXPECT_EQ(hotkeyCombo::defaultAnalysisHotkey(), kSuper | kShift | Qt::Key_E);
}

// What the capture control writes reads back as the same combination.
TEST(HotkeyCombo, WritesModifiersInTheFixedOrderAndReadsThemBack) {
    struct Case {
        QKeyCombination combination;
        const char* text;
    };
    // Writing always uses one fixed modifier order whatever the flag order, so the first text
    // differs from one of the spellings the parse cases accept.
    const Case cases[] = {
        {kSuper | kShift | Qt::Key_E, "\u21E7\u2318E"},
        {kCtrl | kAlt | Qt::Key_7, "\u2303\u23257"},
        {kCtrl | kAlt | kShift | kSuper | Qt::Key_Z, "\u2303\u2325\u21E7\u2318Z"},
        {QKeyCombination(Qt::Key_A), "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotkeyCombo::text(c.combination), QString::fromUtf8(c.text)) << c.text;
        // Round trip: parsing the written text gives back the same combination.
        EXPECT_EQ(hotkeyCombo::parse(hotkeyCombo::text(c.combination)), c.combination) << c.text;
    }
}

} // namespace

// keyNames joins the desktop names with plus signs and uppercases a lowercase letter.
TEST(HotkeyCombo, KeyNamesReadAsThisDesktopsKeys) {
    EXPECT_EQ(hotkeyCombo::keyNames(QStringLiteral("⌘⇧E")), "Super+Shift+E");
    EXPECT_EQ(hotkeyCombo::keyNames(QStringLiteral("⌃⌥7")), "Ctrl+Alt+7");
    EXPECT_EQ(hotkeyCombo::keyNames(QStringLiteral("k")), "K");
    // A named key is one keycap, whole.
    const std::pair<const char*, QStringList> caps[] = {
        {"⌃⇧Tab", {"Ctrl", "Shift", "Tab"}},
        {"⌘Space", {"Super", "Space"}},
        {"⌥F5", {"Alt", "F5"}},
        {"⌃Page Up", {"Ctrl", "Page Up"}},
        {"⌘⇧1", {"Super", "Shift", "1"}},
    };
    // keyCaps gives one entry per modifier and keeps a named key such as Page Up as a single
    // entry, space included.
    for (const auto& [text, expected] : caps)
        EXPECT_EQ(hotkeyCombo::keyCaps(QString::fromUtf8(text)), expected) << text;
}

// Shift does not change which key a press names: the symbol it typed is undone.
TEST(HotkeyCombo, TheUnshiftedKeyOfAPress) {
    // Shifted symbols map back to the key that typed them on the layout these pairs assume;
    // letters, digits, named keys and modifiers come back unchanged.
    const std::pair<Qt::Key, Qt::Key> cases[] = {
        {Qt::Key_Exclam, Qt::Key_1},
        {Qt::Key_ParenRight, Qt::Key_0},
        {Qt::Key_At, Qt::Key_2},
        {Qt::Key_Question, Qt::Key_Slash},
        {Qt::Key_E, Qt::Key_E},
        {Qt::Key_7, Qt::Key_7},
        {Qt::Key_Tab, Qt::Key_Tab},
        {Qt::Key_F5, Qt::Key_F5},
        {Qt::Key_Control, Qt::Key_Control},
    };
    for (const auto& [pressed, key] : cases)
        EXPECT_EQ(hotkeyCombo::unshiftedKey(pressed), key) << pressed;
    // keyName spells the page keys with a space between the words.
    EXPECT_EQ(hotkeyCombo::keyName(Qt::Key_PageUp), "Page Up");
    EXPECT_EQ(hotkeyCombo::keyName(Qt::Key_PageDown), "Page Down");
}
