/*
 * Parses and displays hotkey text, meaning a run of modifier symbols followed by one key
 * character. Both parse and keyCaps map characters through the same symbol table.
 */
#include "app/HotkeyCombo.h"

namespace hotkeyCombo {

namespace {

// The four modifier symbols, what they stand for, and how this desktop names the key.
struct ModifierSymbol {
    char16_t symbol;
    HotkeyModifier modifier;
    const char* keyName;
};
constexpr ModifierSymbol kModifierSymbols[] = {
    {u'\u2303', HotkeyModifier::control, "Ctrl"},
    {u'\u2325', HotkeyModifier::option, "Alt"},
    {u'\u21E7', HotkeyModifier::shift, "Shift"},
    {u'\u2318', HotkeyModifier::command, "Super"},
};

const ModifierSymbol* symbolFor(QChar c) {
    for (const ModifierSymbol& m : kModifierSymbols)
        if (m.symbol == c.unicode())
            return &m;
    return nullptr;
}

} // namespace

// Only ASCII upper-case letters and digits match; a lower-case letter gives none, so callers
// upper-case it first.
std::optional<QChar> keyFor(QChar character) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const QString digits = QStringLiteral("0123456789");
    if (letters.contains(character) || digits.contains(character))
        return character;
    return std::nullopt;
}

std::optional<HotkeyDescription> parse(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    QList<HotkeyModifier> modifiers;
    int i = 0;
    // Modifiers are taken only from the front of the text. For "⌘⇧e" the loop stops at index 2
    // with command and shift collected.
    while (i < text.size()) {
        const ModifierSymbol* symbol = symbolFor(text.at(i));
        if (!symbol)
            break;
        modifiers << symbol->modifier;
        ++i;
    }
    const QString rest = text.mid(i);
    // What follows the modifiers must be exactly one character: "⌘" leaves nothing and "⌘F1"
    // leaves two, so both give none.
    if (rest.size() != 1)
        return std::nullopt;
    const auto key = keyFor(rest.at(0).toUpper());
    if (!key)
        return std::nullopt;
    // Every parse gets a fresh id, so parsing the same text twice gives descriptions with
    // different ids.
    return HotkeyDescription{QUuid::createUuid(), *key, modifiers};
}

QStringList keyCaps(const QString& text) {
    QStringList caps;
    for (QChar c : text) {
        const ModifierSymbol* symbol = symbolFor(c);
        // Nothing is checked here: every character that is not a modifier becomes its own
        // upper-cased cap, so "⌃a" gives Ctrl, A.
        caps << (symbol ? QString::fromLatin1(symbol->keyName) : QString(c.toUpper()));
    }
    return caps;
}

QString keyNames(const QString& text) {
    return keyCaps(text).join(QLatin1Char('+'));
}

HotkeyDescription fallbackAnalysisHotkey() {
    return {
        QUuid::createUuid(), QLatin1Char('E'), {HotkeyModifier::command, HotkeyModifier::shift}};
}

} // namespace hotkeyCombo
