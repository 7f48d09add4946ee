#pragma once

// Points this process (and every program it starts) at a private home under `root`: HOME, the
// configuration, the runtime directory (0700, so no running Vellaro of the user is found) and
// the data directory. A benchmark then measures a Vellaro of its own, never the user's.
#include <filesystem>
#include <string>

#include <stdlib.h>

inline void usePrivateHome(const std::string& root) {
    namespace fs = std::filesystem;
    const auto place = [&](const char* variable, const std::string& relative) {
        const fs::path path = fs::path(root) / relative;
        fs::create_directories(path);
        setenv(variable, path.c_str(), 1);
        return path;
    };
    place("HOME", "home");
    place("XDG_CONFIG_HOME", "config");
    place("XDG_DATA_HOME", "home/.local/share");
    place("XDG_CACHE_HOME", "home/.cache");
    fs::permissions(place("XDG_RUNTIME_DIR", "run"), fs::perms::owner_all,
                    fs::perm_options::replace);
    place("VELLARO_DATA_DIR", "data");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
