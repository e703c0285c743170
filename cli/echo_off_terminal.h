#pragma once

#include <csignal>

namespace zorvan::cli {

// While an EchoOffTerminal lives, the terminal at `fd` does not echo what is
// typed on it. Its saved settings come back when the object is destroyed, and
// also when SIGINT, SIGQUIT, SIGTERM, SIGHUP or SIGPIPE ends the process: the
// handler restores the terminal and raises the signal again, so the process
// ends as it would have. A stop (SIGTSTP) leaves the saved settings on the
// terminal while the process is stopped and turns echo off again when it
// continues. Signals the process was started to ignore stay ignored. One
// object at a time.
class EchoOffTerminal {
public:
    explicit EchoOffTerminal(int fd);
    ~EchoOffTerminal();
    EchoOffTerminal(const EchoOffTerminal&) = delete;
    EchoOffTerminal& operator=(const EchoOffTerminal&) = delete;

    // False when echo could not be turned off; the terminal is then unchanged.
    bool Active() const { return m_active; }

private:
    void InstallHandlers();
    void RestoreHandlers();

    bool m_active = false;
};

}  // namespace zorvan::cli
