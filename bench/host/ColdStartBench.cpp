// Cold start of Vellaro measured from outside: from spawning the process to the X server
// mapping its main window, and to the first frame of the main flow's stage screen on it (read
// back from the window's pixels each time the X server reports that they changed, so that the
// measuring takes neither a core nor the server's time from the program measured). Measured twice:
// signed out (the sign-in screen) and signed in with onboarding done (the application), after a
// bare Qt window measured the same way for reference. Run it on an X display (an Xvfb of its own
// works):
//   scripts/with-xvfb build/bench/host/bench_cold_start [runs]
#include "PrivateHome.h"
#include "PrivateSessionBus.h"

#include "SignedInHome.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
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
// over it (text, a panel, a button); a window not painted yet is one flat colour. Read in rows
// spread over the window, all asked for at once: a whole window's pixels would take the server
// milliseconds to copy at every change, while the program measured is painting.
bool stagePainted(xcb_connection_t* c, xcb_window_t window, int width, int height) {
    constexpr int kRows = 32;
    xcb_get_image_cookie_t rows[kRows];
    for (int i = 0; i < kRows; ++i)
        rows[i] = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                int16_t((height - 1) * i / (kRows - 1)), uint16_t(width), 1, ~0u);
    bool background = false;
    bool drawn = false;
    for (const xcb_get_image_cookie_t row : rows) {
        auto* image = xcb_get_image_reply(c, row, nullptr);
        if (!image)
            continue;
        const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
        const int count = xcb_get_image_data_length(image) / 4;
        for (int x = 0; x < count; ++x) {
            const uint32_t p = pixels[x] & 0xffffff;
            if (near(p, kBackground))
                background = true;
            else if (p != 0)
                drawn = true;
        }
        free(image);
    }
    return background && drawn;
}

// The next event, or null once `limit` has passed with none (or the connection broke).
xcb_generic_event_t* nextEvent(xcb_connection_t* c, Clock::time_point limit) {
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(c))
            return e;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(c))
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
}

// The number of the damage extension's first event on this connection.
uint8_t damageEvent(xcb_connection_t* c) {
    static const uint8_t first = xcb_get_extension_data(c, &xcb_damage_id)->first_event;
    return first;
}

Times runOnce(xcb_connection_t* c, const char* program) {
    const auto start = Clock::now();
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    // A program that never shows its window or never paints it ends the run.
    const auto limit = start + std::chrono::seconds(20);
    Times t;
    xcb_window_t window = 0;
    int width = 0;
    int height = 0;
    while (t.mapped < 0) {
        xcb_generic_event_t* e = nextEvent(c, limit);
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
    if (window) {
        // The server reports each change of the window's pixels; they are read only then, and
        // once at the start for a frame that came before the report was asked for.
        const xcb_damage_damage_t damage = xcb_generate_id(c);
        xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c);
        bool painted = stagePainted(c, window, width, height);
        while (!painted) {
            xcb_generic_event_t* e = nextEvent(c, limit);
            if (!e)
                break;
            const bool changed = (e->response_type & 0x7f) == damageEvent(c) + XCB_DAMAGE_NOTIFY;
            free(e);
            if (!changed)
                continue;
            xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
            painted = stagePainted(c, window, width, height);
        }
        if (painted)
            t.painted = since();
        xcb_damage_destroy(c, damage);
        xcb_flush(c);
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

void measure(xcb_connection_t* c, const char* scenario, int runs,
             const char* program = VELLARO_PATH) {
    runOnce(c, program); // warms the caches and the store; not counted
    std::vector<double> mapped;
    std::vector<double> painted;
    for (int i = 0; i < runs; ++i) {
        const Times t = runOnce(c, program);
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
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "bench_cold_start needs the X server's damage extension.\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    char templ[] = "/tmp/vellaro-bench-XXXXXX";
    const std::string home = mkdtemp(templ);
    usePrivateHome(home);
    const PrivateSessionBus bus;
    // This machine's speed drifts from minute to minute; the floor, measured alongside, shows
    // where it stands.
    measure(c, "for reference, a bare Qt window with one panel", runs, BARE_WINDOW_PATH);
    measure(c, "signed out (sign-in screen)", runs);
    if (signInWithOnboardingDone(VELLARO_CLI_PATH, home + "/data"))
        measure(c, "signed in (application)", runs);
    else
        std::fprintf(stderr, "could not prepare a signed-in account; measured signed out only\n");
    std::filesystem::remove_all(home);
    return 0;
}
