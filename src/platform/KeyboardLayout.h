#pragma once

#include <QChar>

#include <optional>

// The keyboard map of the desktop the program runs on.
namespace keyboardLayout {

// The character a key types without any modifier, from its key code (what Qt reports as the
// event's native scan code); none without a keyboard map to ask, or for a key that types no
// printable character (Tab, F5, the keypad).
std::optional<QChar> baseCharacter(quint32 keyCode);

} // namespace keyboardLayout
