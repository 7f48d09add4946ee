#pragma once

#include <QCoroTask>
#include <QString>

class ChannelRouter;

using WindowHandle = int;

// Creates and addresses the windows of this process; each runs its own engine.
class MultiWindowService {
public:
    virtual ~MultiWindowService() = default;

    // The argument text this engine's window was created with (empty for the main window).
    virtual QString currentArguments() const = 0;
    virtual WindowHandle currentWindow() const = 0;
    // A new window running a new engine with the given argument text, hidden at launch.
    virtual QCoro::Task<WindowHandle> createWindow(QString arguments) = 0;
    virtual void show(WindowHandle window) = 0;
    virtual void hide(WindowHandle window) = 0;
    virtual bool isVisible(WindowHandle window) const = 0;
    virtual ChannelRouter& channels() = 0;
};
