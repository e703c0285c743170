#pragma once

#include <cstdint>
#include <string>

// The private-profile (INI) file service, in the shape the Windows API gives
// it. A file name without a directory is looked for in the profile
// directory (see ProfileDirectory); a name with a directory is used as it
// is.

// The key's value read as a signed decimal integer, or `defaultValue` when the
// file, the section or the key is missing, or the value is no such number.
std::int32_t GetPrivateProfileIntA(const char* section, const char* key, std::int32_t defaultValue,
                                   const char* fileName);

// Copies the key's value (or `defaultValue` when the file, the section or the
// key is missing) into `buffer`, cut to size - 1 bytes and NUL-terminated.
// Returns the number of bytes copied, without the terminator.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                       std::uint32_t size, const char* fileName);

// Sets the key's value, adding the key, the section or the file as needed.
// The file is replaced atomically: on failure it is left exactly as it was.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);

namespace zorvan {

class LockWait;

// WritePrivateProfileStringA as one of the writes of a user action, which
// share `wait` for the lock (see LockWait); WritePrivateProfileStringA is a
// write alone.
bool WriteProfileString(const char* section, const char* key, const char* value, const char* fileName, LockWait& wait);

}  // namespace zorvan
