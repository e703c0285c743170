#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvan::testing {

// Another process that holds the lock on a profile file's lock file, as
// another copy of the program would, for `hold` or until the holder goes.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockPath, std::chrono::milliseconds hold = std::chrono::hours(1)) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        m_process = ::fork();
        if (m_process == 0) {
            const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT, 0600);
            const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            if (::write(ready[1], &held, 1) == 1 && held) {
                std::this_thread::sleep_for(hold);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        m_held = m_process > 0 && ::read(ready[0], &m_held, 1) == 1 && m_held;
        ::close(ready[0]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() {
        if (m_process > 0) {
            ::kill(m_process, SIGKILL);
            ::waitpid(m_process, nullptr, 0);
        }
    }

    bool Held() const { return m_held; }

private:
    pid_t m_process = -1;
    bool m_held = false;
};

}  // namespace zorvan::testing
