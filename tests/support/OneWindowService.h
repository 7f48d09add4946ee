#pragma once

#include "platform/ChannelRouter.h"
#include "platform/MultiWindowService.h"

// A multi-window service whose one other window (the overlay) is a visibility flag.
class OneWindowService : public MultiWindowService {
public:
    QString currentArguments() const override { return QString(); }
    WindowHandle currentWindow() const override { return 1; }
    QCoro::Task<WindowHandle> createWindow(QString) override { co_return 2; }
    void show(WindowHandle) override { shown = true; }
    void hide(WindowHandle) override { shown = false; }
    bool isVisible(WindowHandle) const override { return shown; }
    ChannelRouter& channels() override { return router; }

    ChannelRouter router;
    bool shown = false;
};
