#pragma once

#include <QKeyCombination>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The text form of a hotkey, as the settings and the template bindings store it: modifier
// symbols followed by one key, e.g. "⌘⇧E". On this desktop ⌃ is Ctrl, ⌥ Alt, ⇧ Shift and
// ⌘ Super (Qt's Meta).
namespace hotkeyCombo {

// The analysis hotkey until the user picks another, and what a stored analysis hotkey that
// does not parse falls back to.
inline constexpr QStringView kDefaultAnalysisHotkey = u"\u2318\u21E7E";
QKeyCombination defaultAnalysisHotkey();

// A hotkey the desktop can grab: modifier symbols in any order (repeats allowed) and exactly
// one letter or digit; lower-case letters mean their capitals. None for anything else (space,
// function keys, punctuation, two keys, no key).
std::optional<QKeyCombination> parse(QStringView text);

// The text for a pressed combination: the modifiers in the order ⌃ ⌥ ⇧ ⌘, then the key's
// name. `typed` is what the key typed, which names a key Qt has no label for.
QString text(QKeyCombination combination, const QString& typed = {});
// The name a key is shown by: its label ("Tab", "F5", "Page Up"), "Space", "?" when it has
// none, one letter upper case.
QString keyName(Qt::Key key, const QString& typed = {});

// The key a press is bound by: the key itself, not the symbol Shift makes of it, so that
// Shift+1 is the key 1 and not "!". The key code (`nativeScanCode`) is looked up in the
// keyboard's map when there is one, else the US layout's shifted symbols are undone.
Qt::Key unshiftedKey(Qt::Key key, quint32 nativeScanCode = 0);

// The keys of a combination text as this desktop names them, one per keycap: "⌘⇧E" gives
// Super, Shift, E; "⌃⇧Tab" gives Ctrl, Shift, Tab.
QStringList keyCaps(const QString& text);
// The same joined for a sentence: "Super+Shift+E".
QString keyNames(const QString& text);

} // namespace hotkeyCombo
