#include "cli/echo_off_terminal.h"

#include <termios.h>

#include <cerrno>
#include <iterator>

namespace zorvan::cli {
namespace {

// Every signal whose default action ends the process and that a handler
// can catch, and SIGTSTP, which stops it. SIGPIPE among them: the prompt and
// the line end go to standard error while echo is off, and that may be a pipe
// whose reader has gone. SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGTRAP may also
// come from a fault of the program itself: their handler returns to the
// faulting instruction, which faults again under the default action.
constexpr int HandledSignals[] = {
    SIGINT,    SIGQUIT, SIGTERM, SIGHUP,  SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,  SIGTSTP,
};

// The signal handlers can reach nothing but these.
int g_terminal = -1;
termios g_saved;
termios g_echoOff;
struct sigaction g_previous[std::size(HandledSignals)];

sigset_t HandledSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : HandledSignals)
        sigaddset(&set, signal);
    return set;
}

// What was typed but not read is part of a pass phrase; left there, the
// shell would read it next, echo it and keep it in its history.
void DropUnreadAndRestore() {
    tcflush(g_terminal, TCIFLUSH);
    tcsetattr(g_terminal, TCSANOW, &g_saved);
}

void RestoreAndEnd(int signal) {
    DropUnreadAndRestore();
    // Installed with SA_RESETHAND: once this handler returns and the signal
    // is unblocked, the default action ends the process.
    raise(signal);
}

void RestoreWhileStopped(int) {
    const int savedErrno = errno;
    DropUnreadAndRestore();

    struct sigaction stopByDefault = {};
    stopByDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopByDefault.sa_mask);
    struct sigaction ours;
    sigaction(SIGTSTP, &stopByDefault, &ours);
    raise(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here until continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);

    tcsetattr(g_terminal, TCSANOW, &g_echoOff);
    errno = savedErrno;
}

bool EchoIsOff(int fd) {
    termios current;
    return tcgetattr(fd, &current) == 0 && (current.c_lflag & ECHO) == 0;
}

// Runs `change` with every handled signal held back, so that no handler sees
// the terminal and the handlers half changed.
template <typename Change>
void WithSignalsBlocked(Change change) {
    const sigset_t handled = HandledSet();
    sigset_t previousMask;
    sigprocmask(SIG_BLOCK, &handled, &previousMask);
    change();
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

}  // namespace

EchoOffTerminal::EchoOffTerminal(int fd) {
    if (tcgetattr(fd, &g_saved) != 0) {
        m_error = errno;
        return;
    }
    g_terminal = fd;
    g_echoOff = g_saved;
    g_echoOff.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);

    WithSignalsBlocked([&] {
        InstallHandlers();
        // Flushing drops what was typed ahead while it was still echoed.
        const bool set = tcsetattr(fd, TCSAFLUSH, &g_echoOff) == 0;
        m_error = set ? 0 : errno;
        m_active = set && EchoIsOff(fd);
        if (!m_active) {
            tcsetattr(fd, TCSANOW, &g_saved);
            RestoreHandlers();
        }
    });
}

EchoOffTerminal::~EchoOffTerminal() {
    if (!m_active)
        return;
    WithSignalsBlocked([&] {
        tcsetattr(g_terminal, TCSADRAIN, &g_saved);
        RestoreHandlers();
    });
}

void EchoOffTerminal::InstallHandlers() {
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i) {
        const int signal = HandledSignals[i];
        sigaction(signal, nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler == SIG_IGN)
            continue;

        struct sigaction action = {};
        action.sa_mask = HandledSet();
        if (signal == SIGTSTP) {
            action.sa_handler = RestoreWhileStopped;
            action.sa_flags = SA_RESTART;
        } else {
            action.sa_handler = RestoreAndEnd;
            action.sa_flags = static_cast<int>(SA_RESETHAND);
        }
        sigaction(signal, &action, nullptr);
    }
}

void EchoOffTerminal::RestoreHandlers() {
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i) {
        sigaction(HandledSignals[i], &g_previous[i], nullptr);
    }
}

}  // namespace zorvan::cli
