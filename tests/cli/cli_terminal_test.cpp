// Runs the real zorvan-cli on a pseudo-terminal, as a person at a terminal would.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "run_program.h"

namespace zorvan::cli::test {
namespace {

// zorvan-cli in a session of its own, with a new pseudo-terminal as its
// controlling terminal and as its standard input, output and error.
class TerminalSession {
public:
    explicit TerminalSession(const std::vector<std::string>& arguments) {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            std::abort();
        const std::string slaveName = ptsname(m_master);
        // Held open here so that the terminal's settings can still be read
        // once the program has ended.
        m_slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);

        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(CliPath.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);

        m_pid = fork();
        if (m_pid == 0) {
            close(m_master);
            close(m_slave);
            setsid();
            const int terminal = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                dup2(terminal, fd);
            close(terminal);
            const rlimit noCore = {0, 0};  // SIGQUIT would dump core
            setrlimit(RLIMIT_CORE, &noCore);
            execv(CliPath.c_str(), argv.data());
            _exit(127);
        }
    }

    ~TerminalSession() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_master);
        close(m_slave);
    }

    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    pid_t Pid() const { return m_pid; }

    bool EchoIsOn() const {
        termios settings;
        return tcgetattr(m_slave, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }

    // What was typed and never read, as the next reader of the terminal
    // would get it. Turns off the line editing, which would hold back an
    // unfinished line.
    std::string UnreadInput() const {
        termios settings;
        if (tcgetattr(m_slave, &settings) != 0)
            return "(no terminal)";
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
        tcsetattr(m_slave, TCSANOW, &settings);
        char buffer[256];
        const ssize_t got = read(m_slave, buffer, sizeof buffer);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
    }

    void Type(const std::string& keys) {
        ASSERT_EQ(write(m_master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads what the program writes until `text` has appeared; false when it
    // does not appear within a generous guard time.
    bool WaitForOutput(const std::string& text) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            ReadAvailable(100);
        }
        return true;
    }

    // Waits for the program to end; the exit status, or 128 + the signal.
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        ReadAvailable(0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& Output() const { return m_output; }

private:
    void ReadAvailable(int timeoutMilliseconds) {
        pollfd fd = {m_master, POLLIN, 0};
        while (poll(&fd, 1, timeoutMilliseconds) > 0 && (fd.revents & POLLIN) != 0) {
            char buffer[4096];
            const ssize_t got = read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                return;
            m_output.append(buffer, static_cast<std::size_t>(got));
            timeoutMilliseconds = 0;
        }
    }

    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = -1;
    std::string m_output;
};

TEST(CliTerminal, ReadsThePassPhraseWithoutEchoAndRestoresTheTerminal) {
    // A named list: GCC 16 takes the temporary one's destruction here for
    // a free of memory not from the heap (-Wfree-nonheap-object).
    const std::vector<std::string> challengeWords = {"otp-md5", "99", "test"};
    TerminalSession session(challengeWords);
    ASSERT_TRUE(session.WaitForOutput("Pass phrase: "));
    EXPECT_FALSE(session.EchoIsOn());

    session.Type("This is a test.\n");

    EXPECT_EQ(session.Wait(), 0);
    // The terminal turns each line end into "\r\n"; the pass phrase never shows.
    EXPECT_EQ(session.Output(), "Pass phrase: \r\nBAIL TUFT BITS GANG CHEF THY\r\n");
    EXPECT_TRUE(session.EchoIsOn());
}

// A re-initialisation asks for the current pass phrase, then for the new
// one twice, all without echo; two new ones that differ print nothing.
TEST(CliTerminal, AsksForTheCurrentAndTheNewPassPhraseTwice) {
    const std::string challenge = "otp-md5 499 ke1234 ext";
    const struct {
        std::string newPassPhrase;
        std::string again;  // none: not asked
        int exitCode;
        std::string shown;  // after the three prompts
    } cases[] = {
        {"This is a test.", "This is a test.", 0,
         "init-word:BOND FOGY DRAB NE RISE MART:md5 499 ke1235:RED HERD NOW BEAN PA BURG\r\n"},
        {"", "", 0, "init-word:BOND FOGY DRAB NE RISE MART:md5 499 ke1235:RED HERD NOW BEAN PA BURG\r\n"},
        {"a new pass phrase", "a new pass phrasf", 1, "zorvan-cli: The two new pass phrases differ.\r\n"},
    };
    for (const auto& [newPassPhrase, again, exitCode, shown] : cases) {
        SCOPED_TRACE(newPassPhrase + " / " + again);
        TerminalSession session({"--init", challenge});
        ASSERT_TRUE(session.WaitForOutput("Pass phrase: "));
        EXPECT_FALSE(session.EchoIsOn());
        session.Type("This is a test.\n");
        ASSERT_TRUE(session.WaitForOutput("New pass phrase: "));
        EXPECT_FALSE(session.EchoIsOn());
        session.Type(newPassPhrase + "\n");
        std::string prompts = "Pass phrase: \r\nNew pass phrase: \r\n";
        if (!newPassPhrase.empty()) {
            ASSERT_TRUE(session.WaitForOutput("Again: "));
            EXPECT_FALSE(session.EchoIsOn());
            session.Type(again + "\n");
            prompts += "Again: \r\n";
        }

        EXPECT_EQ(session.Wait(), exitCode);
        EXPECT_EQ(session.Output(), prompts + shown);
        EXPECT_TRUE(session.EchoIsOn());
    }
}

// Every signal whose default action ends the process, as the terminal, a
// pipe, a limit, a timer or another process sends it.
TEST(CliTerminal, RestoresTheTerminalWhenASignalEndsTheProgram) {
    const struct {
        int signal;
        const char* key;  // the key that sends it, or none for kill()
    } cases[] = {
        {SIGINT, "\x03"},   // Ctrl-C
        {SIGQUIT, "\x1c"},  // Ctrl-backslash
        // SIGPIPE as when standard error is a pipe its reader has closed.
        {SIGTERM, nullptr},
        {SIGHUP, nullptr},
        {SIGPIPE, nullptr},
        {SIGUSR1, nullptr},
        {SIGUSR2, nullptr},
        {SIGALRM, nullptr},
        {SIGXCPU, nullptr},
        {SIGXFSZ, nullptr},
        {SIGVTALRM, nullptr},
        {SIGPROF, nullptr},
        {SIGABRT, nullptr},
        {SIGSEGV, nullptr},
        {SIGBUS, nullptr},
        {SIGFPE, nullptr},
        {SIGILL, nullptr},
        {SIGTRAP, nullptr},
        {SIGSYS, nullptr},
    };
    for (const auto& [signal, key] : cases) {
        SCOPED_TRACE(strsignal(signal));
        TerminalSession session({"otp-md5 99 test"});
        ASSERT_TRUE(session.WaitForOutput("Pass phrase: "));
        session.Type("half a pass phr");
        ASSERT_FALSE(session.EchoIsOn());

        if (key != nullptr) {
            session.Type(key);
        } else {
            kill(session.Pid(), signal);
        }

        EXPECT_EQ(session.Wait(), 128 + signal);
        EXPECT_TRUE(session.EchoIsOn());
        EXPECT_EQ(session.Output().find("half"), std::string::npos);
        // Left in the terminal, the half-typed pass phrase would be the
        // shell's next input, shown and kept in its history.
        EXPECT_EQ(session.UnreadInput(), "");
    }
}

}  // namespace
}  // namespace zorvan::cli::test
