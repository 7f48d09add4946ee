#include "platform/HotkeyCombo.h"

#include <QKeySequence>

#include <algorithm>

namespace hotkeyCombo {

namespace {

// The four modifier symbols in the order the text form writes them, the modifier each stands
// for, and how this desktop names the key.
struct ModifierSymbol {
    char16_t symbol;
    Qt::KeyboardModifier modifier;
    const char* keyName;
};
constexpr ModifierSymbol kModifierSymbols[] = {
    {u'\u2303', Qt::ControlModifier, "Ctrl"},
    {u'\u2325', Qt::AltModifier, "Alt"},
    {u'\u21E7', Qt::ShiftModifier, "Shift"},
    {u'\u2318', Qt::MetaModifier, "Super"},
};

const ModifierSymbol* symbolFor(QChar c) {
    for (const ModifierSymbol& m : kModifierSymbols)
        if (m.symbol == c.unicode())
            return &m;
    return nullptr;
}

// The letter or digit key a character names (Qt's key codes for them are their capitals).
std::optional<Qt::Key> keyFor(QChar c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return Qt::Key(c.unicode());
    return std::nullopt;
}

} // namespace

QKeyCombination defaultAnalysisHotkey() {
    return *parse(kDefaultAnalysisHotkey);
}

std::optional<QKeyCombination> parse(QStringView text) {
    Qt::KeyboardModifiers modifiers;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const ModifierSymbol* symbol = symbolFor(text.at(i));
        if (!symbol)
            break;
        modifiers |= symbol->modifier;
    }
    const QStringView rest = text.mid(i);
    if (rest.size() != 1)
        return std::nullopt;
    const std::optional<Qt::Key> key = keyFor(rest.at(0).toUpper());
    if (!key)
        return std::nullopt;
    return QKeyCombination(modifiers, *key);
}

QString keyName(Qt::Key key, const QString& typed) {
    if (key == Qt::Key_Space)
        return QStringLiteral("Space");
    // Shift+Tab arrives as its own key; Shift is already among the modifiers.
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    QString label;
    if (key != 0 && key != Qt::Key_unknown)
        label = QKeySequence(QKeyCombination(key)).toString(QKeySequence::PortableText);
    if (label.isEmpty()) {
        // Control characters (Ctrl+letter gives them) are not labels.
        const bool printable =
            !typed.isEmpty() && std::all_of(typed.begin(), typed.end(),
                                            [](QChar c) { return c.isPrint() || c.isSurrogate(); });
        if (printable)
            label = typed;
    }
    if (label.isEmpty())
        return QStringLiteral("?");
    const bool oneCharacter =
        label.size() == 1 || (label.size() == 2 && label.at(0).isHighSurrogate());
    return oneCharacter ? label.toUpper() : label;
}

QString text(QKeyCombination combination, const QString& typed) {
    QString out;
    for (const ModifierSymbol& m : kModifierSymbols)
        if (combination.keyboardModifiers() & m.modifier)
            out += QChar(m.symbol);
    return out + keyName(combination.key(), typed);
}

QStringList keyCaps(const QString& text) {
    QStringList caps;
    for (QChar c : text) {
        const ModifierSymbol* symbol = symbolFor(c);
        caps << (symbol ? QString::fromLatin1(symbol->keyName) : QString(c.toUpper()));
    }
    return caps;
}

QString keyNames(const QString& text) {
    return keyCaps(text).join(QLatin1Char('+'));
}

} // namespace hotkeyCombo
