#pragma once

#include "core/Result.h"

#include <QCoroTask>
#include <QList>
#include <QUuid>

#include <functional>

enum class HotkeyModifier { control, option, shift, command };

// A system-wide hotkey: one letter or digit key and its modifiers. On X11 "command" is the
// Super key and "option" is Alt.
struct HotkeyDescription {
    QUuid identifier;
    QChar key; // 'A'..'Z' or '0'..'9'
    QList<HotkeyModifier> modifiers;
};

// Registers hotkeys that fire whichever application has focus. A refused registration (another
// client holds the combination, or the desktop has no global grabs) is an error value.
class GlobalHotkeys {
public:
    virtual ~GlobalHotkeys() = default;
    // False where global grabs cannot work at all (Wayland, no X connection).
    virtual bool isAvailable() const = 0;
    virtual QCoro::Task<Result<bool>> registerHotkey(HotkeyDescription hotkey,
                                                     std::function<void()> onKeyDown) = 0;
    virtual QCoro::Task<> unregisterAll() = 0;
};
