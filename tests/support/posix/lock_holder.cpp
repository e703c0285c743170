#include "tests/support/lock_holder.h"

#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvan::testing {

struct LockHolder::Process {
    pid_t id = -1;
};

LockHolder::LockHolder(const std::string& lockPath, std::chrono::milliseconds hold)
    : m_process(std::make_unique<Process>()) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return;
    }
    m_process->id = ::fork();
    if (m_process->id == 0) {
        const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT, 0600);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        if (::write(ready[1], &held, 1) == 1 && held) {
            std::this_thread::sleep_for(hold);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    m_held = m_process->id > 0 && ::read(ready[0], &m_held, 1) == 1 && m_held;
    ::close(ready[0]);
}

LockHolder::~LockHolder() {
    if (m_process->id > 0) {
        ::kill(m_process->id, SIGKILL);
        ::waitpid(m_process->id, nullptr, 0);
    }
}

}  // namespace zorvan::testing
