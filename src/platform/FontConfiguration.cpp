#include "platform/FontConfiguration.h"

#include <future>

#include <dlfcn.h>

namespace {

std::future<void>& reading() {
    static std::future<void> future;
    return future;
}

} // namespace

void fontConfiguration::readAhead() {
    std::future<void>& future = reading();
    if (future.valid())
        return;
    // Only asked to start early, by name, so that nothing here depends on fontconfig where Qt
    // does not use it. Its first use parses its XML configuration and loads the cache of every
    // installed font: tens of millions of instructions that the window's thread would otherwise
    // spend in the first registration of a font.
    future = std::async(std::launch::async, [] {
        using Init = int (*)();
        if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
            init();
    });
}

void fontConfiguration::waitForReadAhead() {
    if (reading().valid())
        reading().wait();
}
