/*
 * Reads the executable's path from Linux's /proc/self/exe link into a growing string, then copies
 * what fits into the caller's buffer.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include <unistd.h>

#include "profile/module_path.h"

std::uint32_t GetModuleFileNameA(char* buffer, std::uint32_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    buffer[0] = '\0';
    // readlink does not say how long the whole path is, so grow until it fits.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            return 0;
        }
        // A result that fills the string may have been cut, so only a shorter one is taken: 256
        // bytes into 256 means another try with 512.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<std::uint32_t>(copied);
}
