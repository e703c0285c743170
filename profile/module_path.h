#pragma once

#include <cstdint>
#include <string>

// The running executable's full path, cut to size - 1 bytes and
// NUL-terminated. Returns the number of bytes copied, 0 on failure.
std::uint32_t GetModuleFileNameA(char* buffer, std::uint32_t size);

namespace zorvan {

// The profile file name for an executable path: its title (the file name
// without directory and extension) followed by ".ini".
std::string ProfileFileName(const std::string& modulePath);

}  // namespace zorvan
