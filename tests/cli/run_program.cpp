#include "run_program.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace zorvan::cli::test {
namespace {

void Check(bool succeeded, const char* what) {
    if (!succeeded)
        throw std::runtime_error(what);
}

// Reads both pipes to their ends at once, so that neither can fill up and
// stall the program.
void CollectOutput(int outFd, int errFd, ProgramResult& result) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        Check(poll(fds, 2, -1) >= 0, "poll");
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input) {
    int in[2], out[2], err[2];
    Check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
    // The inputs are small enough for the pipe to hold them whole, so they
    // are written before the program starts and nothing can block on them.
    Check(write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()), "write input");
    close(in[1]);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (const int fd : {in[0], out[0], out[1], err[0], err[1]})
            close(fd);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);

    ProgramResult result;
    CollectOutput(out[0], err[0], result);
    int status = 0;
    Check(waitpid(pid, &status, 0) == pid, "waitpid");
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ProgramResult RunCli(const std::vector<std::string>& arguments, const std::string& input) {
    return RunProgram(CliPath, arguments, input);
}

}  // namespace zorvan::cli::test
