#pragma once

#include "platform/WindowOptions.h"

#include <QCoroTask>
#include <QString>

class Engine;

// The window options each window starts with.
WindowOptions mainWindowOptions();
WindowOptions overlayWindowOptions();

// Builds and runs the main window.
QCoro::Task<> bootstrapMainWindow(Engine& engine);
// Builds and runs the overlay for the given account id (empty: nobody signed in).
QCoro::Task<> bootstrapOverlayWindow(Engine& engine, QString userId);
