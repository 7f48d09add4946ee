/*
 * Names shortcuts in the platform's native text, and matches a key event to a sequence by its
 * first key held with Control or Meta.
 */
#include "controls/ShortcutKeys.h"

#include <QKeyEvent>

namespace shortcutKeys {

QString hint(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
}

bool matches(const QKeyEvent* event, const QKeySequence& keys) {
    if (keys.isEmpty() || !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const int key = event->key() == Qt::Key_Enter ? Qt::Key_Return : event->key();
    // Only the first key is compared, and extra modifiers such as Shift do not change the result.
    return key == keys[0].key();
}

} // namespace shortcutKeys
