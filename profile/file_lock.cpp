#include "profile/file_lock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "profile/file_owner.h"
#include "profile/file_path.h"

namespace zorvan {
namespace {

// Another copy's write takes milliseconds; a lock held for longer is held by
// something else, and a window must not freeze behind it.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kRetryPause = std::chrono::milliseconds(10);

// O_NONBLOCK: a FIFO in the lock file's place must not hang the open.
// O_NOFOLLOW: a link must not lead the lock, or the file's creation,
// elsewhere.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

// Opens the lock file, making it when it is missing. Only a file made here
// (O_EXCL) is given to the directory's owner: a file that was there may be
// a hard link to anything.
int OpenLockFile(const std::string& lockPath) {
    for (;;) {
        const int fd = ::open(lockPath.c_str(), kOpenFlags);
        if (fd >= 0 || errno != ENOENT) {
            return fd;
        }
        const int made = ::open(lockPath.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600);
        if (made >= 0) {
            GiveToOwnerOfDirectory(made, DirectoryOf(lockPath));
            return made;
        }
        if (errno != EEXIST) {
            return -1;
        }
        // Another copy made it meanwhile: open that one.
    }
}

}  // namespace

ScopedFileLock::ScopedFileLock(const std::string& lockPath) : m_fd(OpenLockFile(lockPath)) {
    struct stat status{};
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
