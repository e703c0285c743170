#include "profile/file_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace zorvan {

ScopedFileLock::ScopedFileLock(const std::string& lockPath)
    : m_fd(::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600)) {
    if (!m_fd.valid()) {
        return;
    }
    int result;
    do {
        result = ::flock(m_fd.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    m_held = result == 0;
}

}  // namespace zorvan
