#include "app/HotkeyCombo.h"

#include <gtest/gtest.h>

namespace {

using M = HotkeyModifier;

TEST(HotkeyCombo, ParsesModifiersInTheOrderWrittenAndOneLetterOrDigit) {
    struct Case {
        const char* text;
        char key;
        QList<M> modifiers;
    };
    const Case cases[] = {
        {"\u2318\u21E7E", 'E', {M::command, M::shift}},
        {"\u21E7\u2318E", 'E', {M::shift, M::command}},
        {"\u2318\u21E7e", 'E', {M::command, M::shift}},
        {"E", 'E', {}},
        {"\u2318\u2318K", 'K', {M::command, M::command}},
        {"\u2303\u23257", '7', {M::control, M::option}},
        {"\u2303\u2325\u21E7\u2318Z", 'Z', {M::control, M::option, M::shift, M::command}},
    };
    for (const Case& c : cases) {
        const auto parsed = hotkeyCombo::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->key, QLatin1Char(c.key)) << c.text;
        EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
    }
    // Every parse gets a new identifier.
    EXPECT_NE(hotkeyCombo::parse(QStringLiteral("E"))->identifier,
              hotkeyCombo::parse(QStringLiteral("E"))->identifier);
}

TEST(HotkeyCombo, RejectsWhatCannotBeExpressed) {
    for (const char* text :
         {"\u2318\u21E7Space", "\u2318\u21E7F1", "\u2318\u21E7", "\u2318\u21E7EE", "\u2318-E", "",
          "\u2318\u21E7 ", "\u2318\u21E7\u00e9", "E\u2318"})
        EXPECT_FALSE(hotkeyCombo::parse(QString::fromUtf8(text))) << text;
}

TEST(HotkeyCombo, FallbackIsCommandShiftE) {
    const HotkeyDescription fallback = hotkeyCombo::fallbackAnalysisHotkey();
    EXPECT_EQ(fallback.key, QLatin1Char('E'));
    EXPECT_EQ(fallback.modifiers, (QList<M>{M::command, M::shift}));
}

} // namespace

TEST(HotkeyCombo, KeyNamesReadAsThisDesktopsKeys) {
    EXPECT_EQ(hotkeyCombo::keyNames(QStringLiteral("⌘⇧E")), "Super+Shift+E");
    EXPECT_EQ(hotkeyCombo::keyNames(QStringLiteral("⌃⌥7")), "Ctrl+Alt+7");
    EXPECT_EQ(hotkeyCombo::keyNames(QStringLiteral("k")), "K");
}
