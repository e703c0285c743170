#include "tests/cli/run_program.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace zorvan::cli::test {
namespace {

void Check(bool succeeded, const char* what) {
    if (!succeeded) {
        throw std::runtime_error(what);
    }
}

// Reads both pipes to their ends at once, so that neither can fill up and
// stall the program.
void CollectOutput(int outFd, int errFd, const OutputSink& out, const OutputSink& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    const OutputSink* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        Check(poll(fds, 2, -1) >= 0, "poll");
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (*sinks[i])(std::string_view(buffer, static_cast<std::size_t>(got)));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Writes `input` into `fd` from a process of its own, which the pipe may
// hold up for as long as the program reads, and which ends quietly when the
// program stops reading before the end.
pid_t StartWriter(int fd, const std::string& input) {
    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        std::size_t written = 0;
        while (written < input.size()) {
            const ssize_t did = write(fd, input.data() + written, input.size() - written);
            if (did <= 0) {
                _exit(0);
            }
            written += static_cast<std::size_t>(did);
        }
        _exit(0);
    }
    close(fd);
    return pid;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, const OutputSink& sink) {
    int in[2], out[2], err[2];
    Check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    close(in[0]);
    const pid_t writer = StartWriter(in[1], input);

    ProgramResult result;
    const OutputSink collectOut = [&](std::string_view piece) { result.out += piece; };
    const OutputSink collectErr = [&](std::string_view piece) { result.err += piece; };
    CollectOutput(out[0], err[0], sink ? sink : collectOut, collectErr);
    int status = 0;
    rusage usage = {};
    Check(wait4(pid, &status, 0, &usage) == pid, "wait4");
    Check(waitpid(writer, nullptr, 0) == writer, "waitpid");
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peakResidentKilobytes = usage.ru_maxrss;
    return result;
}

const std::string CliPath = ZORVAN_CLI_PATH;

ProgramResult RunCli(const std::vector<std::string>& arguments, const std::string& input, const OutputSink& sink) {
    return RunProgram(CliPath, arguments, input, sink);
}

}  // namespace zorvan::cli::test
