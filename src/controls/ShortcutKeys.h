#pragma once

#include <QKeySequence>
#include <QString>

class QKeyEvent;

// The keys the overlay handles itself, and how a hint names them: in this platform's words
// ("Ctrl+C" on Linux, "⌘C" on macOS), never in another platform's.
namespace shortcutKeys {

inline const QKeySequence copy{Qt::CTRL | Qt::Key_C};
inline const QKeySequence edit{Qt::CTRL | Qt::Key_E};
inline const QKeySequence send{Qt::CTRL | Qt::Key_Return};

QString hint(const QKeySequence& keys);
// True when the event is the sequence's key held with Control, or with Meta in its place (the
// key the hotkeys write ⌘); Enter counts as Return.
bool matches(const QKeyEvent* event, const QKeySequence& keys);

} // namespace shortcutKeys
