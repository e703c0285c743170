#include <algorithm>
#include <cstring>
#include <string>

#include <windows.h>

#include "profile/module_path.h"
#include "profile/windows/wide_text.h"

std::uint32_t GetModuleFileNameA(char* buffer, std::uint32_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    buffer[0] = '\0';
    // The system cuts a path that does not fit without saying how long it
    // is, so grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return 0;
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string utf8 = zorvan::Utf8FromWide(path);
    const std::size_t copied = std::min<std::size_t>(utf8.size(), size - 1);
    std::memcpy(buffer, utf8.data(), copied);
    buffer[copied] = '\0';
    return static_cast<std::uint32_t>(copied);
}
