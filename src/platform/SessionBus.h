#pragma once

namespace sessionBus {

// Starts connecting to the desktop's session bus on a worker thread and returns at once. The
// window's accessibility bridge asks for that connection from the window's thread when the first
// widget is named or shown, and waits for it: a few milliseconds where there is a bus, longer
// where there is none and D-Bus tries to start one. Begun here, right after the application is
// made, that wait overlaps the start-up work instead of delaying the first frame.
void connectAhead();

} // namespace sessionBus
