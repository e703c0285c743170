// Runs the real zorvan-cli on a pseudo-terminal, as a person would.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cli/pass_phrase_reader.h"
#include "engine/challenge.h"
#include "tests/cli/run_program.h"

namespace zorvan::cli::test {
namespace {

// A program in a session of its own, with a new pseudo-terminal as its
// controlling terminal and as its standard input, output and error:
// zorvan-cli itself, or a shell with job control that runs it.
class TerminalSession {
public:
    explicit TerminalSession(const std::vector<std::string>& arguments) : TerminalSession(CliPath, arguments) {}

    TerminalSession(const std::string& program, const std::vector<std::string>& arguments) {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            std::abort();
        }
        const std::string slaveName = ptsname(m_master);
        // Held open here so that the terminal's settings can still be read
        // once the program has ended.
        m_slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);

        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);

        m_pid = fork();
        if (m_pid == 0) {
            close(m_master);
            close(m_slave);
            setsid();
            const int terminal = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                dup2(terminal, fd);
            }
            close(terminal);
            const rlimit noCore = {0, 0};  // SIGQUIT would dump core
            setrlimit(RLIMIT_CORE, &noCore);
            // A shell without start-up files and with a prompt of its own.
            unsetenv("ENV");
            setenv("PS1", "$ ", 1);
            execv(program.c_str(), argv.data());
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
        if (tcgetattr(m_slave, &settings) != 0) {
            return "(no terminal)";
        }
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

    // Reads what the program writes until `text` has appeared, after the
    // first `from` bytes of the output; false when it does not appear within
    // a generous guard time.
    bool WaitForOutput(const std::string& text, std::size_t from = 0) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_output.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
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

    // The terminal's foreground process group: the job a shell runs there.
    pid_t ForegroundGroup() const { return tcgetpgrp(m_master); }

private:
    void ReadAvailable(int timeoutMilliseconds) {
        pollfd fd = {m_master, POLLIN, 0};
        while (poll(&fd, 1, timeoutMilliseconds) > 0 && (fd.revents & POLLIN) != 0) {
            char buffer[4096];
            const ssize_t got = read(m_master, buffer, sizeof buffer);
            if (got <= 0) {
                return;
            }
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

// Enter alone at the prompt, which would send a wrong response, is asked
// about once more: an empty line again is an empty pass phrase, said on
// standard error, and a pass phrase typed then is taken.
TEST(CliTerminal, AsksOnceMoreAfterEnterAlone) {
    const std::string challenge = "otp-md5 99 test";
    const auto response = [&](const char* passPhrase) {
        return std::string(ComputeResponse(challenge.c_str(), passPhrase, MD5, false).response);
    };
    const struct {
        std::string again;
        std::string shown;
    } cases[] = {
        {"",
         "zorvan-cli: the pass phrase is empty; the response is for an empty pass phrase.\r\n" + response("") + "\r\n"},
        {"This is a test.", response("This is a test.") + "\r\n"},
    };
    for (const auto& [again, shown] : cases) {
        SCOPED_TRACE(again);
        TerminalSession session({challenge});
        ASSERT_TRUE(session.WaitForOutput(PassPhrasePrompt));
        session.Type("\n");
        ASSERT_TRUE(session.WaitForOutput(EmptyPassPhrasePrompt));
        EXPECT_FALSE(session.EchoIsOn());
        session.Type(again + "\n");
        EXPECT_EQ(session.Wait(), 0);
        EXPECT_EQ(session.Output(), std::string(PassPhrasePrompt) + "\r\n" + EmptyPassPhrasePrompt + "\r\n" + shown);
    }
}

// A computation that takes more than a second says on the terminal how far
// it is, and the line is gone before the response is printed; from a pipe
// to a pipe nothing is said. The sequence number is one that takes about
// two and a half seconds on this machine and build.
TEST(CliTerminal, ShowsHowFarALongComputationIs) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunCli({"otp-md5 1000000 test"}, "x\n").exitCode, 0);
    const std::chrono::duration<double> million = std::chrono::steady_clock::now() - start;
    const auto sequence = static_cast<std::int32_t>(std::min(2.5e6 / std::max(million.count(), 1e-3), 2e9));
    const std::string challenge = "otp-md5 " + std::to_string(sequence) + " test";

    TerminalSession session({challenge});
    ASSERT_TRUE(session.WaitForOutput(PassPhrasePrompt));
    session.Type("x\n");
    EXPECT_EQ(session.Wait(), 0);
    const std::regex shown(
        "Pass phrase: \r\n"
        "(\rzorvan-cli: computing the response: [0-9]{1,3} %)+"
        "\r +\r[A-Z]+( [A-Z]+){5}\r\n");
    EXPECT_TRUE(std::regex_match(session.Output(), shown)) << ::testing::PrintToString(session.Output());

    const ProgramResult piped = RunCli({challenge}, "x\n");
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");
}

// The example in --help is what a person sees at a terminal, prompts and
// all: its command is run as given, with the same pass phrase typed at each
// prompt, and every line it shows must come out, in order, and nothing else.
TEST(CliTerminal, TheHelpExampleIsWhatTheTerminalShows) {
    const std::string help = RunCli({"--help"}, "").out;
    const std::size_t example = help.find("For example:\n\n");
    ASSERT_NE(example, std::string::npos);
    std::vector<std::string> lines;
    for (std::size_t at = help.find('\n', example) + 2; help.compare(at, 2, "  ") == 0;) {
        const std::size_t end = help.find('\n', at);
        lines.push_back(help.substr(at + 2, end - at - 2));
        at = end + 1;
    }
    const std::string command = "$ zorvan-cli ";
    ASSERT_GE(lines.size(), 2u);
    ASSERT_TRUE(lines[0].starts_with(command)) << lines[0];
    std::vector<std::string> arguments;
    for (std::size_t at = command.size(); at < lines[0].size();) {
        const std::size_t end = std::min(lines[0].find(' ', at), lines[0].size());
        arguments.push_back(lines[0].substr(at, end - at));
        at = end + 1;
    }

    TerminalSession session(arguments);
    std::string shown;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        shown += lines[i] + "\r\n";
        if (lines[i].ends_with(": ")) {
            ASSERT_TRUE(session.WaitForOutput(lines[i])) << session.Output();
            session.Type("This is a test.\n");
        }
    }
    // A prompt the example leaves out would wait for a line for ever.
    ASSERT_TRUE(session.WaitForOutput(lines.back())) << session.Output();
    EXPECT_EQ(session.Wait(), 0);
    EXPECT_EQ(session.Output(), shown);
}

// Whether a process that catches no signal is ended by `signal`, as the
// system says by doing it: sent to a child that waits under the default
// action, it ends it, stops it or leaves it running. Nothing for a signal
// that no program may catch (SIGKILL, those the C library keeps for itself).
std::optional<bool> EndsAProcessByDefault(int signal) {
    int ready[2];
    if (pipe(ready) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigset_t none;
        sigemptyset(&none);
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const char catchable =
            sigaction(signal, &byDefault, nullptr) == 0 && sigprocmask(SIG_SETMASK, &none, nullptr) == 0;
        [[maybe_unused]] const ssize_t told = write(ready[1], &catchable, 1);
        for (;;) {
            pause();
        }
    }
    close(ready[1]);
    char catchable = 0;
    const bool told = read(ready[0], &catchable, 1) == 1;
    close(ready[0]);
    int status = 0;
    pid_t changed = 0;
    if (told && catchable) {
        kill(child, signal);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while ((changed = waitpid(child, &status, WNOHANG | WUNTRACED)) == 0 &&
               std::chrono::steady_clock::now() < giveUp) {
            usleep(1000);
        }
    }
    kill(child, SIGKILL);
    if (changed != child || WIFSTOPPED(status)) {
        waitpid(child, nullptr, 0);
    }
    if (!told || !catchable) {
        return std::nullopt;
    }
    return changed == child && WIFSIGNALED(status);
}

// Every signal whose default action ends the process, as the terminal, a
// pipe, a limit, a timer or another process sends it: found by trying each
// of 1 to SIGRTMAX, so that none the system has is left out (SIGIO,
// SIGPWR, SIGSTKFLT and the real-time signals among them).
TEST(CliTerminal, RestoresTheTerminalWhenASignalEndsTheProgram) {
    struct Case {
        int signal;
        const char* key;  // the key that sends it, or none for kill()
    };
    std::vector<Case> cases = {
        {SIGINT, "\x03"},   // Ctrl-C
        {SIGQUIT, "\x1c"},  // Ctrl-backslash
    };
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (EndsAProcessByDefault(signal).value_or(false)) {
            cases.push_back({signal, nullptr});
        }
    }
    ASSERT_GE(cases.size(), 2u + 19u + 3u + 30u) << "the classic signals, SIGIO, SIGPWR, SIGSTKFLT, the real-time ones";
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

// An interactive shell with job control on a terminal of its own, at its
// first prompt.
class ShellSession : public TerminalSession {
public:
    ShellSession() : TerminalSession("/bin/sh", {"-i"}) { m_ready = WaitForOutput("$ "); }
    bool Ready() const { return m_ready; }

    // Types a command line and waits for what it prints to end with the
    // shell's next prompt; false when no prompt comes.
    bool Run(const std::string& command) {
        const std::size_t mark = Output().size();
        Type(command + "\n");
        return WaitForOutput("$ ", mark + command.size());
    }

    // Whether the shell's job list says the job is stopped, asked until it
    // is, for a while.
    bool JobStops() {
        for (int tries = 0; tries < 100; ++tries) {
            const std::size_t mark = Output().size();
            if (Run("jobs") && Output().find("Stopped", mark) != std::string::npos) {
                return true;
            }
            usleep(50 * 1000);
        }
        return false;
    }

private:
    bool m_ready = false;
};

// Stopped at the prompt (Ctrl-Z, or a background job's terminal signals
// sent to it), the program gives the shell its terminal back as it was,
// without the half-typed text, which the shell would read and run; on "fg"
// it turns echo off again and asks again.
TEST(CliTerminal, StopAtThePromptGivesTheTerminalBackAndFgAsksAgain) {
    for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(signal));
        ShellSession shell;
        ASSERT_TRUE(shell.Ready());
        shell.Type(CliPath + " otp-md5 99 test\n");
        ASSERT_TRUE(shell.WaitForOutput("Pass phrase: "));
        shell.Type("halfsecret");
        ASSERT_FALSE(shell.EchoIsOn());

        const std::size_t mark = shell.Output().size();
        kill(-shell.ForegroundGroup(), signal);
        ASSERT_TRUE(shell.WaitForOutput("$ ", mark)) << "the shell has its terminal back";
        EXPECT_TRUE(shell.EchoIsOn());

        const std::size_t beforeFg = shell.Output().size();
        shell.Type("fg\n");
        ASSERT_TRUE(shell.WaitForOutput("Pass phrase: ", beforeFg)) << shell.Output();
        EXPECT_FALSE(shell.EchoIsOn());
        shell.Type("This is a test.\n");
        EXPECT_TRUE(shell.WaitForOutput("BAIL TUFT BITS GANG CHEF THY", beforeFg)) << shell.Output();
        EXPECT_EQ(shell.Output().find("half"), std::string::npos) << shell.Output();
        EXPECT_TRUE(shell.EchoIsOn());
    }
}

// A job in the background must leave the terminal to the shell's
// foreground, even where it was started to ignore SIGTTOU, which would let
// it change the terminal's settings: it waits, stopped with its whole job
// as a read from the background stops it, a pipeline too, until "fg"
// brings it to the foreground, and asks then. Where no shell can bring it
// there (its process group is orphaned), it says so and ends.
TEST(CliTerminal, InTheBackgroundTheProgramWaitsForTheForeground) {
    const struct {
        const char* name;
        std::string job;
        const char* response;
    } jobs[] = {
        {"alone, ignoring SIGTTOU", "(trap '' TTOU; exec " + CliPath + " otp-md5 99 test) &",
         "BAIL TUFT BITS GANG CHEF THY"},
        {"in a pipeline", CliPath + " otp-md5 99 test | tr A-Z a-z &", "bail tuft bits gang chef thy"},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.name);
        ShellSession shell;
        ASSERT_TRUE(shell.Ready());
        ASSERT_TRUE(shell.Run(job.job));
        EXPECT_TRUE(shell.JobStops()) << shell.Output();
        EXPECT_TRUE(shell.EchoIsOn());
        EXPECT_EQ(shell.Output().find("Pass phrase: "), std::string::npos) << "no prompt from the background";

        const std::size_t beforeFg = shell.Output().size();
        shell.Type("fg\n");
        ASSERT_TRUE(shell.WaitForOutput("Pass phrase: ", beforeFg)) << shell.Output();
        EXPECT_FALSE(shell.EchoIsOn());
        shell.Type("This is a test.\n");
        EXPECT_TRUE(shell.WaitForOutput(job.response, beforeFg)) << shell.Output();
        ASSERT_TRUE(shell.WaitForOutput("$ ", beforeFg));
        EXPECT_TRUE(shell.EchoIsOn());
        EXPECT_EQ(shell.Output().find("This is a test."), std::string::npos) << "no echo of the pass phrase";
    }

    ShellSession shell;
    ASSERT_TRUE(shell.Ready());
    const std::size_t beforeOrphan = shell.Output().size();
    // Without job control, the subshell would give the job /dev/null to read;
    // the pause lets the subshell end and the shell take the terminal back
    // first, so that the job starts in the background.
    shell.Type("(trap '' TTOU; (sleep 1; exec " + CliPath + " otp-md5 99 test) </dev/tty &)\n");
    EXPECT_TRUE(shell.WaitForOutput("in the background", beforeOrphan)) << shell.Output();
    EXPECT_TRUE(shell.EchoIsOn());
}

}  // namespace
}  // namespace zorvan::cli::test
