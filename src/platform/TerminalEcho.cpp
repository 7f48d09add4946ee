#include "platform/TerminalEcho.h"

#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

// What an interrupt must put back before the process ends: a terminal left without echo would
// hide everything typed at the shell afterwards.
int g_fd = -1;
termios g_saved{};
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

void restoreAndRaise(int signal) {
    ::tcsetattr(g_fd, TCSANOW, &g_saved);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

bool TerminalEcho::isTerminal(int fd) {
    return ::isatty(fd) == 1;
}

TerminalEcho::TerminalEcho(int fd)
    : m_fd(fd) {
    termios t{};
    if (g_fd >= 0 || !isTerminal(fd) || ::tcgetattr(fd, &t) != 0)
        return;
    g_fd = fd;
    g_saved = t;
    struct sigaction onSignal {};
    onSignal.sa_handler = restoreAndRaise;
    sigemptyset(&onSignal.sa_mask);
    ::sigaction(SIGINT, &onSignal, &g_previousInt);
    ::sigaction(SIGTERM, &onSignal, &g_previousTerm);
    t.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
    m_hidden = ::tcsetattr(fd, TCSANOW, &t) == 0;
}

TerminalEcho::~TerminalEcho() {
    if (g_fd != m_fd)
        return;
    ::tcsetattr(m_fd, TCSANOW, &g_saved);
    ::sigaction(SIGINT, &g_previousInt, nullptr);
    ::sigaction(SIGTERM, &g_previousTerm, nullptr);
    g_fd = -1;
}
