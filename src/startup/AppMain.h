#pragma once

#include <QCoroTask>

class Engine;

// The library's entry point, run by every engine: tells the main window from the overlay by
// the window arguments, opens the box store in the data directory and starts that window.
QCoro::Task<> appMain(Engine& engine);
