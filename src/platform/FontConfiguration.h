#pragma once

namespace fontConfiguration {

// Has the system's font configuration (fontconfig, which Qt loads) read its configuration and
// the caches of the installed fonts on a worker, ahead of the first use of a font. Called before
// the application is made, it runs while the application connects to the display. Once only;
// later calls do nothing.
void readAhead();
// Waits for the read started by readAhead(), if any.
void waitForReadAhead();

} // namespace fontConfiguration
