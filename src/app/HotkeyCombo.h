#pragma once

#include "platform/GlobalHotkeys.h"

#include <QString>
#include <QStringList>

#include <optional>

// The text form of a hotkey: modifier symbols (⌃ ⌥ ⇧ ⌘, any order, repeats kept) followed by
// exactly one letter or digit, e.g. "⌘⇧E".
namespace hotkeyCombo {

// None for anything else (space, function keys, punctuation, two keys, no key).
std::optional<HotkeyDescription> parse(const QString& text);
// The letter or digit key for a character (upper case for letters); none otherwise.
std::optional<QChar> keyFor(QChar character);
// The keys of the combination as this desktop names them, one per keycap: "⌘⇧E" gives
// Super, Shift, E.
QStringList keyCaps(const QString& text);
// The same joined for a sentence: "Super+Shift+E".
QString keyNames(const QString& text);
// ⌘⇧E, used when the stored analysis hotkey does not parse.
HotkeyDescription fallbackAnalysisHotkey();

} // namespace hotkeyCombo
