#pragma once

#include <string>

#include "profile/windows/unique_handle.h"

namespace zorvan {

class LockWait;

// An exclusive lock (LockFileEx) on a lock file, held for the object's
// life. Every copy of the program that writes a file takes the lock on the
// same lock file first, so their read-modify-write steps never interleave.
// The lock file is created when missing and left in place: removing it
// would let two writers lock two different files. Only a regular file
// serves: a reparse point, a folder or a device in its place fails the
// lock.
class ScopedFileLock {
public:
    // Waits for the lock as `wait` allows (see LockWait), and fails when it
    // is not had by then. LockFileEx is tried without waiting (see
    // TakeLock): an overlapped LockFileEx waited on with a timeout and
    // cancelled would keep the system's queue of waiters, but wine never
    // completes a lock that had to wait, even once the lock is let go.
    ScopedFileLock(const std::wstring& path, LockWait& wait);
    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;
    ~ScopedFileLock();

    bool Held() const { return m_held; }

private:
    UniqueHandle m_file;
    bool m_held = false;
};

}  // namespace zorvan
