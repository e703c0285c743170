/*
 * Thin wrappers over POSIX descriptor calls that hand failures back as errno values.
 */
#include "cli/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace zorvan::cli {

ReadResult ReadBytes(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        // A size of 0 with error 0 tells the caller the input ended.
        if (got >= 0) {
            return {static_cast<std::size_t>(got), 0};
        }
        // A signal that interrupts the read before any byte arrives is no failure, so the read is
        // repeated.
        if (errno != EINTR) {
            return {0, errno};
        }
    }
}

bool IsTerminal(int fd) { return isatty(fd) != 0; }

// POSIX streams never translate line ends.
void UseBinaryStreams() {}

}  // namespace zorvan::cli
