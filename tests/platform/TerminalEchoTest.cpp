/*
 * Checks TerminalEcho, a scoped guard that turns off echo on a terminal descriptor and restores it
 * afterwards. The cases are a fresh pseudo-terminal, a pipe that it leaves untouched, and a child
 * process killed by SIGINT while echo is off. PseudoTerminal opens a master and slave pair and
 * reads the slave's ECHO flag.
 */
#include "platform/TerminalEcho.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal side of a fresh pseudo-terminal, closed with the fixture.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;

    // If any step fails, slave stays -1, which each test checks before using it.
    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    bool echoes() const {
        termios t{};
        return ::tcgetattr(slave, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }
};

TEST(TerminalEcho, HidesTypingAtATerminalAndRestoresIt) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    ASSERT_TRUE(pty.echoes());
    {
        const TerminalEcho hidden(pty.slave);
        EXPECT_TRUE(hidden.hidden());
        EXPECT_FALSE(pty.echoes());
        // A second guard on a terminal that is already hidden reports hidden() false, and when it
        // is destroyed the first guard still restores the echo.
        const TerminalEcho second(pty.slave); // one guard at a time
        EXPECT_FALSE(second.hidden());
    }
    EXPECT_TRUE(pty.echoes());
}

TEST(TerminalEcho, LeavesAPipeAlone) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const TerminalEcho guard(fds[0]);
    EXPECT_FALSE(guard.hidden());
    EXPECT_FALSE(TerminalEcho::isTerminal(fds[0]));
    ::close(fds[0]);
    ::close(fds[1]);
}

// An interrupt while the typing is hidden still gives the terminal its echo back.
TEST(TerminalEcho, AnInterruptRestoresTheTerminal) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    // The guard runs in a forked child so the signal kills only that process. The parent then
    // reads the echo flag on the same slave.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TerminalEcho hidden(pty.slave);
        ::raise(SIGINT);
        ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(pty.echoes());
}

} // namespace
