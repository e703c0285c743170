#include "cli/echo_off_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace zorvan::cli {
namespace {

enum class DefaultAction { Ends, Stops, Other };

// What a signal does to a process that neither catches nor ignores it. A
// few stop it, and SIGCHLD, SIGURG, SIGWINCH and SIGCONT do nothing of the
// kind; every other signal ends it: the classic ones, those only some
// systems have (SIGIO, SIGPWR, SIGSTKFLT) and the real-time ones.
DefaultAction DefaultActionOf(int signal) {
    switch (signal) {
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGSTOP:
        return DefaultAction::Stops;
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
    case SIGCONT:
        return DefaultAction::Other;
    default:
        return DefaultAction::Ends;
    }
}

// The signal handlers can reach nothing but these.
int g_terminal = -1;
const char* volatile g_prompt = "";
termios g_saved;
termios g_echoOff;
struct sigaction g_previous[NSIG];
bool g_handled[NSIG];
volatile sig_atomic_t g_continued = 0;

void NoteContinued(int) { g_continued = 1; }

// Whether the process may change the terminal: it is in the terminal's
// foreground process group, or the terminal is not its controlling one,
// where no job control decides.
bool InForeground() {
    const pid_t foreground = tcgetpgrp(g_terminal);
    return foreground < 0 ? errno == ENOTTY : foreground == getpgrp();
}

// Stops the process under the default action of the stop signal `signal`,
// sent to `whom` as kill takes it, and returns when it is continued: true
// then, false when it did not stop (the system discards a stop of an
// orphaned process group).
bool StopBy(int signal, pid_t whom) {
    sigset_t stopAndContinue;
    sigemptyset(&stopAndContinue);
    sigaddset(&stopAndContinue, signal);
    sigaddset(&stopAndContinue, SIGCONT);
    sigset_t previousMask;
    sigprocmask(SIG_BLOCK, &stopAndContinue, &previousMask);

    struct sigaction stopByDefault = {};
    stopByDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopByDefault.sa_mask);
    struct sigaction previous;
    sigaction(signal, &stopByDefault, &previous);
    g_continued = 0;
    kill(whom, signal);
    sigprocmask(SIG_UNBLOCK, &stopAndContinue, nullptr);  // the process stops here until continued
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(signal, &previous, nullptr);
    return g_continued != 0;
}

// Waits, stopped as a read from the background would stop the process,
// until it is in the foreground; looks again each time it is continued,
// since "bg" continues it in the background. As that read would, it stops
// the whole process group, the job: a shell sees a job stopped only when
// all of it is, and "fg" continues only a job it sees stopped. False when
// it cannot stop.
bool WaitForForeground() {
    while (!InForeground()) {
        if (!StopBy(SIGTTIN, 0)) {
            return false;
        }
    }
    return true;
}

// Whether the terminal still has the settings this object gave it: a shell
// may take the terminal back without stopping the job (one that started in
// a subshell that has ended), and then leaves them as they are.
bool EchoOffStillSet() {
    termios current;
    return tcgetattr(g_terminal, &current) == 0 && current.c_iflag == g_echoOff.c_iflag &&
           current.c_oflag == g_echoOff.c_oflag && current.c_cflag == g_echoOff.c_cflag &&
           current.c_lflag == g_echoOff.c_lflag && std::memcmp(current.c_cc, g_echoOff.c_cc, sizeof current.c_cc) == 0;
}

// Gives the terminal its saved settings back: from the foreground, and from
// the background only where they are still this object's, since otherwise
// the terminal's settings are the shell's.
void Restore(int when) {
    if (InForeground() || EchoOffStillSet()) {
        tcsetattr(g_terminal, when, &g_saved);
    }
}

// What was typed but not read is part of a pass phrase; left there, the
// shell would read it next, echo it and keep it in its history. Only from
// the foreground: from the background the input is the shell's.
void DropUnreadAndRestore() {
    if (InForeground()) {
        tcflush(g_terminal, TCIFLUSH);
    }
    Restore(TCSANOW);
}

// With write, which a signal handler may call.
void WritePrompt() {
    const char* rest = g_prompt;
    std::size_t left = std::strlen(rest);
    while (left > 0) {
        const ssize_t written = write(STDERR_FILENO, rest, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        rest += written;
        left -= static_cast<std::size_t>(written);
    }
}

void RestoreAndEnd(int signal) {
    DropUnreadAndRestore();
    // Installed with SA_RESETHAND: once this handler returns and the signal
    // is unblocked, the default action ends the process.
    raise(signal);
}

void RestoreWhileStopped(int signal) {
    const int savedErrno = errno;
    DropUnreadAndRestore();
    // Where the terminal sent the signal, it went to the whole job already;
    // where another process sent it to this one alone, this one stops alone.
    StopBy(signal, getpid());
    if (WaitForForeground()) {
        tcsetattr(g_terminal, TCSANOW, &g_echoOff);
        // The prompt went with the shell's output while the job was stopped.
        WritePrompt();
    }
    errno = savedErrno;
}

bool EchoIsOff(int fd) {
    termios current;
    return tcgetattr(fd, &current) == 0 && (current.c_lflag & ECHO) == 0;
}

// Runs `change` with every signal held back, so that no handler sees the
// terminal and the handlers half changed.
template <typename Change>
void WithSignalsBlocked(Change change) {
    sigset_t all;
    sigfillset(&all);
    sigset_t previousMask;
    sigprocmask(SIG_BLOCK, &all, &previousMask);
    change();
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

}  // namespace

EchoOffTerminal::EchoOffTerminal(int fd) {
    g_terminal = fd;
    g_prompt = "";
    WithSignalsBlocked([&] {
        InstallHandlers();
        // The settings to restore are those the foreground gives the job.
        if (!WaitForForeground()) {
            m_inBackground = true;
        } else if (tcgetattr(fd, &g_saved) != 0) {
            m_error = errno;
        } else {
            g_echoOff = g_saved;
            g_echoOff.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
            // Flushing drops what was typed ahead while it was still echoed.
            const bool set = tcsetattr(fd, TCSAFLUSH, &g_echoOff) == 0;
            m_error = set ? 0 : errno;
            m_active = set && EchoIsOff(fd);
            if (!m_active) {
                tcsetattr(fd, TCSANOW, &g_saved);
            }
        }
        if (!m_active) {
            RestoreHandlers();
        }
    });
}

EchoOffTerminal::~EchoOffTerminal() {
    if (!m_active) {
        return;
    }
    WithSignalsBlocked([&] {
        Restore(TCSADRAIN);
        RestoreHandlers();
    });
}

void EchoOffTerminal::Prompt(const char* prompt) const {
    g_prompt = prompt;
    WritePrompt();
}

ReadResult EchoOffTerminal::Read(char* buffer, std::size_t size) { return ReadBytes(g_terminal, buffer, size); }

void EchoOffTerminal::InstallHandlers() {
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        g_handled[signal] = false;
        const DefaultAction action = DefaultActionOf(signal);
        // SIGCONT too, to tell a stop that happened from one the system
        // discarded.
        if (action == DefaultAction::Other && signal != SIGCONT) {
            continue;
        }
        if (sigaction(signal, nullptr, &g_previous[signal]) != 0) {
            continue;  // no such signal, or one the C library keeps for itself
        }
        if (g_previous[signal].sa_handler == SIG_IGN && signal != SIGCONT) {
            continue;
        }

        struct sigaction ours = {};
        sigfillset(&ours.sa_mask);
        if (action == DefaultAction::Stops) {
            ours.sa_handler = RestoreWhileStopped;
            ours.sa_flags = SA_RESTART;
        } else if (action == DefaultAction::Ends) {
            ours.sa_handler = RestoreAndEnd;
            ours.sa_flags = static_cast<int>(SA_RESETHAND);
        } else {
            ours.sa_handler = NoteContinued;
            ours.sa_flags = SA_RESTART;
        }
        g_handled[signal] = sigaction(signal, &ours, nullptr) == 0;
    }
}

void EchoOffTerminal::RestoreHandlers() {
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (g_handled[signal]) {
            sigaction(signal, &g_previous[signal], nullptr);
        }
    }
}

}  // namespace zorvan::cli
