#pragma once

// A session bus of the benchmark's own, as every desktop session has one: a dbus-daemon on
// $XDG_RUNTIME_DIR/bus, where the desktop's own would be, named in DBUS_SESSION_BUS_ADDRESS for
// every program started after it. Without one, each Vellaro started would have D-Bus try to launch
// a bus for it, which no user's start pays. Stopped when it goes out of scope.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        const char* run = std::getenv("XDG_RUNTIME_DIR");
        if (!run)
            return;
        const std::string address = std::string("unix:path=") + run + "/bus";
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            const std::string print = "--print-address=" + std::to_string(ready[1]);
            const std::string listen = "--address=" + address;
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                   listen.c_str(), print.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The daemon prints its address once it listens.
        char line[512];
        const ssize_t got = m_pid > 0 ? read(ready[0], line, sizeof line) : -1;
        close(ready[0]);
        if (got <= 0) {
            std::fprintf(stderr, "no session bus (is dbus-daemon installed?); measuring without\n");
            stop();
            return;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~PrivateSessionBus() { stop(); }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

private:
    void stop() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    pid_t m_pid = -1;
};
