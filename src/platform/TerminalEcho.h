#pragma once

// Turns a terminal's echo off for as long as it lives, so that a secret typed at it does not
// show; restores the terminal as it was, also when an interrupt ends the process meanwhile. Does
// nothing when the descriptor is no terminal (a pipe or a file), which is how scripts pass
// secrets, or while another guard holds a terminal.
class TerminalEcho {
public:
    explicit TerminalEcho(int fd);
    ~TerminalEcho();
    TerminalEcho(const TerminalEcho&) = delete;
    TerminalEcho& operator=(const TerminalEcho&) = delete;

    // True when the descriptor is a terminal and its echo is off now.
    bool hidden() const { return m_hidden; }
    static bool isTerminal(int fd);

private:
    int m_fd;
    bool m_hidden = false;
};
