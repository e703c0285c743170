#pragma once

#include <csignal>

namespace zorvan::cli {

// While an EchoOffTerminal lives, the terminal at `fd` does not echo what is
// typed on it. Its saved settings come back when the object is destroyed, and
// also when a signal ends the process: for every signal whose default action
// ends it (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2,
// SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGABRT, SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS) the handler drops what was typed and not
// yet read, so that no part of a pass phrase is left for the next reader of
// the terminal, restores the terminal and raises the signal again under its
// default action, so the process ends as it would have. A stop (SIGTSTP)
// drops the unread input too and leaves the saved settings on the terminal
// while the process is stopped, and turns echo off again when it continues. Signals the process was started to
// ignore stay ignored. One object at a time.
class EchoOffTerminal {
public:
    explicit EchoOffTerminal(int fd);
    ~EchoOffTerminal();
    EchoOffTerminal(const EchoOffTerminal&) = delete;
    EchoOffTerminal& operator=(const EchoOffTerminal&) = delete;

    // False when echo could not be turned off; the terminal is then unchanged.
    bool Active() const { return m_active; }
    // Why not: the errno value, or 0 when none tells more.
    int Error() const { return m_error; }

private:
    void InstallHandlers();
    void RestoreHandlers();

    bool m_active = false;
    int m_error = 0;
};

}  // namespace zorvan::cli
