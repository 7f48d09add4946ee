/*
 * Registration fails for any key in refused, matched on the key alone so modifiers don't matter;
 * otherwise the combination and its action are appended to registered. unregisterAll counts its
 * calls and forgets every registration, and isAvailable reports available.
 */
#pragma once

#include "platform/GlobalHotkeys.h"

#include <QList>

// Records registrations; refuses the keys it is told to.
class FakeGlobalHotkeys : public GlobalHotkeys {
public:
    struct Registered {
        QKeyCombination hotkey;
        std::function<void()> action;
    };
    bool isAvailable() const override { return available; }
    QCoro::Task<Result<void>> registerHotkey(QKeyCombination hotkey,
                                             std::function<void()> onKeyDown) override {
        if (refused.contains(hotkey.key()))
            co_return Result<void>::failure(QStringLiteral("another client holds the key"));
        registered.append({std::move(hotkey), std::move(onKeyDown)});
        co_return Result<void>::success();
    }
    QCoro::Task<> unregisterAll() override {
        ++unregisterCalls;
        registered.clear();
        co_return;
    }
    bool available = true;
    QList<Qt::Key> refused;
    QList<Registered> registered;
    int unregisterCalls = 0;
};
