#include "profile/file_lock.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "profile/file_owner.h"

namespace zorvan {
namespace {

// Another copy's write takes milliseconds; a lock held for longer is held by
// something else, and a window must not freeze behind it.
constexpr auto kLockWait = std::chrono::seconds(2);

// O_NONBLOCK: a FIFO in the lock file's place must not hang the open.
// O_NOFOLLOW: a link must not lead the lock, or the file's creation,
// elsewhere.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

// Opens the lock file, making it when it is missing. Only a file made here
// (O_EXCL) is given to the directory's owner: a file that was there may be
// a hard link to anything.
int OpenLockFile(int directory, const std::string& name) {
    for (;;) {
        const int fd = ::openat(directory, name.c_str(), kOpenFlags);
        if (fd >= 0 || errno != ENOENT) {
            return fd;
        }
        const int made = ::openat(directory, name.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600);
        if (made >= 0) {
            GiveToOwnerOfDirectory(made, directory);
            return made;
        }
        if (errno != EEXIST) {
            return -1;
        }
        // Another copy made it meanwhile: open that one.
    }
}

// Waits for the lock in the kernel's queue of its waiters, so that a copy
// that writes back to back cannot take it again and again while another
// waits. flock has no time limit of its own, so the wait runs on a thread
// of its own, on a second descriptor of the same open file: a lock it takes
// is the caller's. A wait given up leaves the thread to take the lock when
// it comes and to drop it at once, by closing the last descriptor.
bool WaitForLock(int fd) {
    struct Wait {
        std::mutex mutex;
        std::condition_variable finished;
        std::optional<bool> locked;
    };
    const int waiterFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (waiterFd < 0) {
        return false;
    }
    const auto wait = std::make_shared<Wait>();
    try {
        std::thread([wait, waiterFd] {
            int result = 0;
            do {
                result = ::flock(waiterFd, LOCK_EX);
            } while (result != 0 && errno == EINTR);
            ::close(waiterFd);
            const std::lock_guard guard(wait->mutex);
            wait->locked = result == 0;
            wait->finished.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        ::close(waiterFd);
        return false;
    }
    std::unique_lock guard(wait->mutex);
    return wait->finished.wait_for(guard, kLockWait, [&] { return wait->locked.has_value(); }) && *wait->locked;
}

}  // namespace

ScopedFileLock::ScopedFileLock(int directory, const std::string& name) : m_fd(OpenLockFile(directory, name)) {
    struct stat status{};
    if (!m_fd.Valid() || ::fstat(m_fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    m_held = ::flock(m_fd.Get(), LOCK_EX | LOCK_NB) == 0 || (errno == EWOULDBLOCK && WaitForLock(m_fd.Get()));
}

}  // namespace zorvan
