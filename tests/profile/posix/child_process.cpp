#include "tests/profile/posix/child_process.h"

#include <chrono>
#include <thread>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvan::testing {

void PrintTo(Outcome outcome, std::ostream* out) {
    *out << (outcome == Outcome::Succeeded ? "succeeded" : outcome == Outcome::Failed ? "failed" : "cannot drop root");
}

Outcome RunUnprivileged(const std::function<bool()>& step, const std::vector<gid_t>& groups) {
    constexpr int CannotDropRootStatus = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(Group) != 0 || ::setuid(User) != 0)) {
            ::_exit(CannotDropRootStatus);
        }
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == CannotDropRootStatus) {
        return Outcome::CannotDropRoot;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Succeeded : Outcome::Failed;
}

bool SucceedsInAddressSpace(rlim_t bytes, const std::function<bool()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{bytes, bytes};
        try {
            ::_exit(::setrlimit(RLIMIT_AS, &limit) == 0 && step() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrintTo(Finish finish, std::ostream* out) {
    *out << (finish == Finish::Succeeded ? "succeeded" : finish == Finish::Failed ? "failed" : "hung");
}

Finish FinishWithin(int seconds, const std::function<bool()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(step() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return Finish::Hung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Finish::Succeeded : Finish::Failed;
}

}  // namespace zorvan::testing
