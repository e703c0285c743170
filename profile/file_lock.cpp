#include "profile/file_lock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace zorvan {
namespace {

// Another copy's write takes milliseconds; a lock held for longer is held by
// something else, and a window must not freeze behind it.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kRetryPause = std::chrono::milliseconds(10);

}  // namespace

// O_NONBLOCK: a FIFO in the lock file's place must not hang the open.
// O_NOFOLLOW: a link must not lead the lock, or the file's creation,
// elsewhere.
ScopedFileLock::ScopedFileLock(const std::string& lockPath)
    : m_fd(::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0600)) {
    struct stat status {};
    if (!m_fd.valid() || ::fstat(m_fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    m_held = true;
}

}  // namespace zorvan
