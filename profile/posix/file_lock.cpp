#include "profile/posix/file_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "profile/lock_wait.h"
#include "profile/posix/file_owner.h"

namespace zorvan {
namespace {

// O_NONBLOCK: a FIFO in the lock file's place must not hang the open.
// O_NOFOLLOW: a link must not lead the lock, or the file's creation,
// elsewhere.
constexpr int OpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

// Opens the lock file, making it when it is missing. Only a file made here
// (O_EXCL) is given to the directory's owner: a file that was there may be
// a hard link to anything.
int OpenLockFile(int directory, const std::string& name) {
    for (;;) {
        const int fd = ::openat(directory, name.c_str(), OpenFlags);
        if (fd >= 0 || errno != ENOENT) {
            return fd;
        }
        const int made = ::openat(directory, name.c_str(), OpenFlags | O_CREAT | O_EXCL, 0600);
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

LockTry TryLock(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? LockTry::Locked : errno == EWOULDBLOCK ? LockTry::HeldElsewhere : LockTry::Failed;
}

}  // namespace

ScopedFileLock::ScopedFileLock(int directory, const std::string& name, LockWait& wait)
    : m_fd(OpenLockFile(directory, name)) {
    struct stat status{};
    if (!m_fd.Valid() || ::fstat(m_fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    // flock has no time limit of its own, and a blocking flock given up on
    // would need a thread left waiting in it: so it is tried without
    // blocking (see TakeLock).
    m_held = TakeLock(wait, [&] { return TryLock(m_fd.Get()); });
}

}  // namespace zorvan
