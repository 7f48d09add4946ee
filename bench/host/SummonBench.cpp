// Summoning the overlay measured from outside: the analysis hotkey is pressed through the
// XTest extension and the time runs until the X server maps the overlay window, and until the
// composer's first frame is on it (its pixels read back from the server), first (the window is
// created) and later (shown again). Then one analysis runs in mock mode and the resident
// memory of Vellaro is read. Run it on an X display (an Xvfb of its own works):
//   scripts/with-xvfb build/bench/host/bench_summon [shows]
#include "PrivateHome.h"
#include "PrivateSessionBus.h"
#include "SignedInHome.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using BenchClock = std::chrono::steady_clock;

struct X {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t* symbols = nullptr;

    xcb_keycode_t keycode(xcb_keysym_t sym) const {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        free(codes);
        return code;
    }
    void fake(uint8_t type, xcb_keycode_t code) const {
        xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, root, 0, 0, 0);
    }
    // Presses the keys in order and lets them go in reverse.
    void chord(std::initializer_list<xcb_keysym_t> syms) const {
        std::vector<xcb_keycode_t> codes;
        for (xcb_keysym_t s : syms)
            codes.push_back(keycode(s));
        for (xcb_keycode_t k : codes)
            fake(XCB_KEY_PRESS, k);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            fake(XCB_KEY_RELEASE, *it);
        xcb_flush(c);
    }
};

constexpr xcb_keysym_t kSuper = 0xffeb, kShift = 0xffe1, kReturn = 0xff0d, kSpace = 0x20;

void pressHotkey(const X& x) {
    x.chord({kSuper, kShift, 'e'});
}

double msSince(BenchClock::time_point since) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - since).count();
}

struct Mapped {
    double ms = -1;
    xcb_window_t window = 0;
};

// Waits for the next map or unmap of a window other than the main one.
Mapped waitFor(const X& x, uint8_t type, xcb_window_t mainWindow, BenchClock::time_point since) {
    for (;;) {
        xcb_generic_event_t* e = xcb_wait_for_event(x.c);
        if (!e)
            return {};
        const uint8_t t = e->response_type & 0x7f;
        xcb_window_t w = 0;
        if (t == XCB_MAP_NOTIFY)
            w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
        if (t == XCB_UNMAP_NOTIFY)
            w = reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window;
        free(e);
        if (t == type && w != mainWindow) {
            auto* geo = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr);
            const bool overlay = geo && geo->width >= 600;
            free(geo);
            if (overlay || type == XCB_UNMAP_NOTIFY)
                return {msSince(since), w};
        }
    }
}

// One line of the overlay's pixels across the composer card, as the server holds them: the
// window's middle row, which the card crosses wherever it is laid out.
using Line = std::vector<uint8_t>;
constexpr int kLineY = 185, kLineX = 60, kLineWidth = 620;

std::optional<Line> readLine(const X& x, xcb_window_t window) {
    auto* image = xcb_get_image_reply(
        x.c,
        xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, kLineX, kLineY, kLineWidth, 1, ~0u),
        nullptr);
    if (!image)
        return std::nullopt; // not viewable (yet), or still smaller than the composer
    const uint8_t* data = xcb_get_image_data(image);
    Line line(data, data + xcb_get_image_data_length(image));
    free(image);
    return line;
}

// The composer's frame is there when nearly every pixel of the line is as the settled frame
// has it (the caret and the status dot may differ).
bool sameFrame(const Line& a, const Line& b) {
    if (a.size() != b.size() || a.empty())
        return false;
    size_t same = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        same += std::memcmp(&a[i], &b[i], 4) == 0;
    return same * 4 * 100 >= a.size() * 95;
}

struct Sample {
    double ms;
    std::optional<Line> line;
};

// Reads the line as fast as the server answers, until `until` ms after `since`, or (with a
// settled frame to look for) until it shows.
std::vector<Sample> watchPixels(const X& x, xcb_window_t window, BenchClock::time_point since,
                                double until, const Line* settled) {
    std::vector<Sample> samples;
    while (msSince(since) < until) {
        std::optional<Line> line = readLine(x, window);
        samples.push_back({msSince(since), std::move(line)});
        if (settled && samples.back().line && sameFrame(*samples.back().line, *settled))
            break;
    }
    return samples;
}

// Whether anything is painted on the line: an unpainted window reads back as one colour.
bool painted(const Line& line) {
    size_t other = 0;
    for (size_t i = 4; i + 3 < line.size(); i += 4)
        other += std::memcmp(&line[i], &line[0], 4) != 0;
    return other * 4 * 10 >= line.size(); // a tenth of the line or more
}

double firstPaintedFrame(const std::vector<Sample>& samples) {
    for (const Sample& s : samples)
        if (s.line && painted(*s.line))
            return s.ms;
    return -1;
}

double firstFrame(const std::vector<Sample>& samples, const Line& settled) {
    for (const Sample& s : samples)
        if (s.line && sameFrame(*s.line, settled))
            return s.ms;
    return -1;
}

xcb_window_t waitForMainWindow(const X& x) {
    for (;;) {
        xcb_generic_event_t* e = xcb_wait_for_event(x.c);
        if (!e)
            return 0;
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            auto* geo = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr);
            const bool main = geo && geo->width >= 900;
            free(geo);
            if (main) {
                free(e);
                return w;
            }
        }
        free(e);
    }
}

// Reads Vellaro's log until the line appears (hotkeys are registered after the window maps).
bool waitForLine(int fd, const char* line) {
    std::string seen;
    char buffer[4096];
    while (seen.find(line) == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, size_t(n));
    }
    return true;
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int shows = argc > 1 ? std::atoi(argv[1]) : 15;
    X x;
    x.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x.c)) {
        std::fprintf(stderr, "bench_summon needs an X display (DISPLAY).\n");
        return 1;
    }
    x.root = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root;
    x.symbols = xcb_key_symbols_alloc(x.c);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, x.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.c);

    char templ[] = "/tmp/vellaro-summon-XXXXXX";
    const std::string home = mkdtemp(templ);
    usePrivateHome(home);
    const PrivateSessionBus bus;
    setenv("VELLARO_MOCK_MODE", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Signed in and past onboarding and linking: the main window shows the application, as
    // it does for anyone who summons the overlay day to day.
    if (!signInWithOnboardingDone(VELLARO_CLI_PATH, home + "/data")) {
        std::fprintf(stderr, "vellaro-cli could not prepare a signed-in account.\n");
        return 1;
    }

    int logPipe[2];
    if (pipe(logPipe) != 0)
        return 1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(logPipe[1], STDERR_FILENO);
        close(logPipe[0]);
        execl(VELLARO_PATH, VELLARO_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(logPipe[1]);
    const xcb_window_t mainWindow = waitForMainWindow(x);
    // Summoned once start-up has settled: the hotkeys are there and the composer was painted
    // ahead, as it is by the time a user first presses the hotkey.
    if (!mainWindow || !waitForLine(logPipe[0], "composer painted ahead")) {
        std::fprintf(stderr, "Vellaro did not come up.\n");
        kill(pid, SIGTERM);
        return 1;
    }
    // The log is not read any more; let it drain so the program never blocks on it.
    if (fork() == 0) {
        char sink[4096];
        while (read(logPipe[0], sink, sizeof sink) > 0) {
        }
        _exit(0);
    }

    // The first show: the frame the composer settles on is known only afterwards, so the
    // pixels are kept for a while and searched once it has settled.
    auto at = BenchClock::now();
    pressHotkey(x);
    const Mapped first = waitFor(x, XCB_MAP_NOTIFY, mainWindow, at);
    const std::vector<Sample> firstSamples = watchPixels(x, first.window, at, 1500, nullptr);
    usleep(500 * 1000);
    const std::optional<Line> settled = readLine(x, first.window);
    const double firstPainted = settled ? firstFrame(firstSamples, *settled) : -1;
    const double firstOnScreen = firstPaintedFrame(firstSamples);

    std::vector<double> later, laterPainted;
    for (int i = 0; i < shows; ++i) {
        usleep(150 * 1000);
        at = BenchClock::now();
        pressHotkey(x);
        waitFor(x, XCB_UNMAP_NOTIFY, mainWindow, at);
        usleep(150 * 1000);
        at = BenchClock::now();
        pressHotkey(x);
        const Mapped shown = waitFor(x, XCB_MAP_NOTIFY, mainWindow, at);
        later.push_back(shown.ms);
        if (settled)
            laterPainted.push_back(
                firstFrame(watchPixels(x, shown.window, at, 1000, &*settled), *settled));
    }

    // One analysis in mock mode, typed into the composer, then the resident memory.
    usleep(300 * 1000);
    for (const char* c = "make the header sticky"; *c; ++c)
        x.chord({*c == ' ' ? kSpace : xcb_keysym_t(*c)});
    x.chord({kReturn});
    usleep(2500 * 1000);
    const long rssKb = residentKb(pid);
    if (rssKb < 0) {
        int status = 0;
        waitpid(pid, &status, WNOHANG);
        std::fprintf(stderr, "Vellaro is gone (status %d).\n", status);
    }

    auto spread = [](const std::vector<double>& v) {
        char text[96];
        std::snprintf(text, sizeof text, "median %.1f ms (min %.1f, max %.1f)", median(v),
                      v.empty() ? -1 : *std::min_element(v.begin(), v.end()),
                      v.empty() ? -1 : *std::max_element(v.begin(), v.end()));
        return std::string(text);
    };
    std::printf("hotkey to overlay mapped, first (window created): %.1f ms\n", first.ms);
    std::printf("hotkey to the first frame with the composer painted, first: %.1f ms\n",
                firstOnScreen);
    std::printf("hotkey to the composer's settled frame, first: %.1f ms\n", firstPainted);
    std::printf("hotkey to overlay mapped, later (shown again), %d shows: %s\n", shows,
                spread(later).c_str());
    std::printf("hotkey to first painted frame of the composer, later, %d shows: %s\n", shows,
                spread(laterPainted).c_str());
    if (laterPainted.end() != std::find(laterPainted.begin(), laterPainted.end(), -1.0))
        std::printf("(-1: the composer's frame did not show within a second)\n");
    std::printf("resident memory with both windows after one analysis: %.1f MB\n",
                double(rssKb) / 1024.0);

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(home);
    return 0;
}
