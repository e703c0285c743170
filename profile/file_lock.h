#pragma once

#include <string>

#include "profile/unique_fd.h"

namespace zorvan {

// An exclusive advisory lock (flock) on a lock file, held for the object's
// life. Every copy of the program that writes a file takes the lock on the
// same lock file first, so their read-modify-write steps never interleave.
// The lock file is created (mode 0600) when missing and left in place:
// removing it would let two writers lock two different files.
class ScopedFileLock {
public:
    // Waits until the lock is held, or fails.
    explicit ScopedFileLock(const std::string& lockPath);

    bool held() const { return m_held; }

private:
    UniqueFd m_fd;
    bool m_held = false;
};

}  // namespace zorvan
