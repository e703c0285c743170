#include "profile/posix/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "profile/posix/file_owner.h"

namespace zorvan {
namespace {

// The first pause between two tries for the lock, and the longest: short
// at first, since another copy's write is over in milliseconds, and never
// so long that the wait runs much past the lock's release.
constexpr auto kFirstPause = std::chrono::milliseconds(1);
constexpr auto kLongestPause = std::chrono::milliseconds(16);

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

enum class Try { Locked, HeldElsewhere, Failed };

Try TryLock(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? Try::Locked : errno == EWOULDBLOCK ? Try::HeldElsewhere : Try::Failed;
}

// flock has no time limit of its own, and a blocking flock given up on
// would need a thread left waiting in it. So the lock is tried without
// blocking, again after pauses that grow, on this thread, up to the
// deadline. What that costs: a waiter is not in the kernel's queue, so a
// copy that writes back to back may take the lock again and again between
// two tries; each of its writes lets go for a moment, and a wait of 2 s
// tries more than a hundred times.
bool TakeLock(int fd, LockWait& wait) {
    for (auto pause = kFirstPause;; pause = std::min(pause * 2, kLongestPause)) {
        const Try tried = TryLock(fd);
        if (tried != Try::HeldElsewhere) {
            return tried == Try::Locked;
        }
        const LockWait::Clock::time_point now = LockWait::Clock::now();
        if (wait.RanOut() || now >= wait.Deadline()) {
            wait.MarkRanOut();
            return false;
        }
        std::this_thread::sleep_for(std::min<LockWait::Clock::duration>(pause, wait.Deadline() - now));
    }
}

}  // namespace

ScopedFileLock::ScopedFileLock(int directory, const std::string& name, LockWait& wait)
    : m_fd(OpenLockFile(directory, name)) {
    struct stat status{};
    if (!m_fd.Valid() || ::fstat(m_fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    m_held = TakeLock(m_fd.Get(), wait);
}

}  // namespace zorvan
