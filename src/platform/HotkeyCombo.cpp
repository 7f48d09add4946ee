#include "platform/HotkeyCombo.h"

#include "platform/KeyboardLayout.h"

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

bool isLetterOrDigit(Qt::Key key) {
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

// What Shift makes of the main keys on a US keyboard, and the keys themselves.
constexpr char16_t kShifted[] = u"!@#$%^&*()_+{}|:\"<>?~";
constexpr char16_t kUnshifted[] = u"1234567890-=[]\\;',./`";

// Shorter labels Qt gives some keys, and the words the keycaps use.
struct KeyLabel {
    const char* qt;
    const char* shown;
};
constexpr KeyLabel kKeyLabels[] = {
    {"PgUp", "Page Up"}, {"PgDown", "Page Down"}, {"Del", "Delete"}, {"Ins", "Insert"}};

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
    for (const KeyLabel& l : kKeyLabels)
        if (label == QLatin1String(l.qt))
            label = QString::fromLatin1(l.shown);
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

Qt::Key unshiftedKey(Qt::Key key, quint32 nativeScanCode) {
    // A letter or a digit is already the key (on layouts where digits need Shift, too).
    if (isLetterOrDigit(key))
        return key;
    if (nativeScanCode != 0)
        if (const std::optional<QChar> base = keyboardLayout::baseCharacter(nativeScanCode))
            return Qt::Key(base->toUpper().unicode());
    for (int i = 0; kShifted[i] && key <= 0xff; ++i)
        if (char16_t(key) == kShifted[i])
            return Qt::Key(kUnshifted[i]);
    return key;
}

QStringList keyCaps(const QString& text) {
    QStringList caps;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const ModifierSymbol* symbol = symbolFor(text.at(i));
        if (!symbol)
            break;
        caps << QString::fromLatin1(symbol->keyName);
    }
    // The key is one keycap however long its name ("Tab", "Page Up").
    const QString key = text.mid(i);
    if (!key.isEmpty())
        caps << (key.size() == 1 ? key.toUpper() : key);
    return caps;
}

QString keyNames(const QString& text) {
    return keyCaps(text).join(QLatin1Char('+'));
}

} // namespace hotkeyCombo
