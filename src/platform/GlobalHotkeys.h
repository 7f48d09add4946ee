#pragma once

#include "core/Result.h"

#include <QCoroTask>
#include <QKeyCombination>

#include <functional>

// Registers hotkeys that fire whichever application has focus: one letter or digit key
// (Qt::Key_A..Z, Qt::Key_0..9) with Ctrl, Alt, Shift and Meta (the Super key) as modifiers.
// A refused registration (another client holds the combination, the key cannot be grabbed,
// or the desktop has no global grabs) is an error value.
class GlobalHotkeys {
public:
    virtual ~GlobalHotkeys() = default;
    // False where global grabs cannot work at all (Wayland, no X connection).
    virtual bool isAvailable() const = 0;
    virtual QCoro::Task<Result<void>> registerHotkey(QKeyCombination hotkey,
                                                     std::function<void()> onKeyDown) = 0;
    virtual QCoro::Task<> unregisterAll() = 0;
};
