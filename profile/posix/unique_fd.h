/*
 * Holds at most one POSIX descriptor, with -1 for none; moving leaves -1 behind, so two holders
 * never close the same one.
 */
#pragma once

#include <utility>

#include <unistd.h>

namespace zorvan {

// Owns a file descriptor and closes it when it goes.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        // The inner exchange empties `other` first, so a self-move hands `old` -1 and keeps the
        // descriptor.
        UniqueFd old(std::exchange(m_fd, std::exchange(other.m_fd, -1)));
        return *this;
    }
    ~UniqueFd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

}  // namespace zorvan
