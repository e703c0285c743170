#pragma once

#include <string>

#include "profile/posix/unique_fd.h"

namespace zorvan {

class LockWait;

// An exclusive advisory lock (flock) on a lock file, `name` in the
// directory held open as `directory`, held for the object's life. Every
// copy of the program that writes a file takes the lock on the same lock
// file first, so their read-modify-write steps never interleave. The lock
// file is created (mode 0600, and in a directory of another user's given
// to that user where the process may) when missing and left in place:
// removing it would let two writers lock two different files. Only a
// regular file serves: a link, a FIFO, a directory or a device in its
// place fails the lock.
class ScopedFileLock {
public:
    // Waits for the lock as `wait` allows (see LockWait), and fails when it
    // is not had by then.
    ScopedFileLock(int directory, const std::string& name, LockWait& wait);

    bool Held() const { return m_held; }

private:
    UniqueFd m_fd;
    bool m_held = false;
};

}  // namespace zorvan
