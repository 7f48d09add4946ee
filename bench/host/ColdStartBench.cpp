// Cold start of Vellaro measured from outside: from spawning the process to the X server
// mapping its main window. Run it on an X display (an Xvfb of its own works):
//   scripts/with-xvfb build/bench/host/bench_cold_start [runs]
#include "PrivateHome.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double runOnce(xcb_connection_t* c) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(VELLARO_PATH, VELLARO_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    double ms = -1;
    while (ms < 0) {
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (!e)
            break;
        // Qt maps a few 1×1 helper windows on some setups; the main window is the large one.
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            auto* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr);
            if (geo && geo->width >= 900)
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            free(geo);
        }
        free(e);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_cold_start needs an X display (DISPLAY).\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    char templ[] = "/tmp/vellaro-bench-XXXXXX";
    const std::string home = mkdtemp(templ);
    usePrivateHome(home);
    std::vector<double> times;
    runOnce(c); // first run creates the store; not counted
    for (int i = 0; i < runs; ++i)
        times.push_back(runOnce(c));
    std::sort(times.begin(), times.end());
    std::printf(
        "cold start to main window mapped over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
        runs, times[times.size() / 2], times.front(), times.back());
    std::filesystem::remove_all(home);
    return 0;
}
