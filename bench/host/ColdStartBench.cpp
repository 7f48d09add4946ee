// Cold start of Vellaro measured from outside: from spawning the process to the X server
// mapping its main window, and to the first frame of the main flow's stage screen on it (read
// back from the window's pixels). Measured twice: signed out (the sign-in screen) and signed
// in with onboarding done (the application). Run it on an X display (an Xvfb of its own works):
//   scripts/with-xvfb build/bench/host/bench_cold_start [runs]
#include "PrivateHome.h"

#include "SignedInHome.h"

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

constexpr uint32_t kBackground = 0x221327; // the theme's window background

struct Times {
    double mapped = -1;
    double painted = -1;
};

bool near(uint32_t pixel, uint32_t colour) {
    const auto channel = [](uint32_t v, int shift) { return int((v >> shift) & 0xff); };
    for (int shift : {0, 8, 16})
        if (std::abs(channel(pixel, shift) - channel(colour, shift)) > 4)
            return false;
    return true;
}

// A stage screen is on the window once it shows the theme background and something drawn
// over it (text, a panel, a button); a window not painted yet is one flat colour.
bool stagePainted(xcb_connection_t* c, xcb_window_t window, int width, int height) {
    auto* image = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                    uint16_t(width), uint16_t(height), ~0u),
                                      nullptr);
    if (!image)
        return false;
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    const int count = xcb_get_image_data_length(image) / 4;
    bool background = false;
    bool drawn = false;
    for (int i = 0; i < count; i += 7) {
        const uint32_t p = pixels[i] & 0xffffff;
        if (near(p, kBackground))
            background = true;
        else if (p != 0)
            drawn = true;
    }
    free(image);
    return background && drawn;
}

Times runOnce(xcb_connection_t* c) {
    const auto start = Clock::now();
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(VELLARO_PATH, VELLARO_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    Times t;
    xcb_window_t window = 0;
    int width = 0;
    int height = 0;
    while (t.mapped < 0) {
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (!e)
            break;
        // Qt maps a few 1×1 helper windows on some setups; the main window is the large one.
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            auto* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr);
            if (geo && geo->width >= 900) {
                t.mapped = since();
                window = map->window;
                width = geo->width;
                height = geo->height;
            }
            free(geo);
        }
        free(e);
    }
    while (window && t.painted < 0 && since() < 20000) {
        if (stagePainted(c, window, width, height))
            t.painted = since();
        else
            usleep(1000);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return t;
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("  %-28s median %.1f ms, min %.1f ms, max %.1f ms\n", what, times[times.size() / 2],
                times.front(), times.back());
}

void measure(xcb_connection_t* c, const char* scenario, int runs) {
    runOnce(c); // warms the caches and the store; not counted
    std::vector<double> mapped;
    std::vector<double> painted;
    for (int i = 0; i < runs; ++i) {
        const Times t = runOnce(c);
        mapped.push_back(t.mapped);
        painted.push_back(t.painted);
    }
    std::printf("cold start, %s, over %d runs:\n", scenario, runs);
    report("main window mapped", mapped);
    report("first frame of the stage", painted);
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
    measure(c, "signed out (sign-in screen)", runs);
    if (signInWithOnboardingDone(VELLARO_CLI_PATH, home + "/data"))
        measure(c, "signed in (application)", runs);
    else
        std::fprintf(stderr, "could not prepare a signed-in account; measured signed out only\n");
    std::filesystem::remove_all(home);
    return 0;
}
