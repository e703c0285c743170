#pragma once

#include <cstddef>

#include "cli/standard_streams.h"

namespace zorvan::cli {

// While an EchoOffTerminal lives, the terminal at `fd` does not echo what is
// typed on it, and its saved settings come back when the object is
// destroyed. One object at a time.
//
// On Windows (windows/) the terminal is the console: echo goes off with
// SetConsoleMode, and Ctrl+C, Ctrl+Break, closing the console, logging off
// and shutting down drop what was typed and not yet read and restore the
// saved mode before the process ends as it would have. Read() reads the
// console as UTF-16 and gives UTF-8, so that a pass phrase typed there has
// the same bytes as on Linux. A console process is never in the background.
//
// On Linux (posix/):
// A job in the background never changes the terminal the shell's
// foreground uses: the object first waits, stopped as a read from the
// background stops a job, until the process is in the terminal's
// foreground process group, also where SIGTTOU is ignored, which would let
// it change the terminal from there. Where it cannot stop (its process
// group is orphaned, so no shell can bring it to the foreground), the
// terminal is left unchanged and InBackground() says so. A shell may also
// take the terminal back without stopping the job (one started by a
// subshell that has ended); from then on the object only undoes its own
// change, where the terminal still has the settings it gave it.
//
// Every signal whose default action ends the process, the real-time ones
// included, drops what was typed and not yet read, so that no part of a
// pass phrase is left for the next reader of the terminal, restores the
// terminal and is raised again under its default action, so the process
// ends as it would have. A stop (SIGTSTP, SIGTTIN, SIGTTOU) drops the unread
// input too and leaves the saved settings on the terminal while the
// process is stopped; when it is continued in the foreground, echo goes off
// again and the last prompt is shown again. Signals the process was started
// to ignore stay ignored.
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
    // Why not: the process is in the background, and cannot wait there.
    bool InBackground() const { return m_inBackground; }

    // Shows `prompt` (a text that lives as long as the object) on standard
    // error, and again whenever the process continues after a stop.
    void Prompt(const char* prompt) const;

    // Reads what was typed, as bytes, up to `size` of them; at least 4 (one
    // character) are asked for.
    ReadResult Read(char* buffer, std::size_t size);

private:
    void InstallHandlers();
    void RestoreHandlers();

    bool m_active = false;
    int m_error = 0;
    bool m_inBackground = false;
};

}  // namespace zorvan::cli
