#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of a private-profile (INI) file, read and edited as Windows does:
// "[Section]" header lines, "key=value" lines, ";" comment lines. Section and
// key names compare without regard to ASCII letter case, blanks (spaces and
// tabs) around names and values do not count, lines may end in CRLF or LF,
// and the first of duplicate sections or keys wins. Text may hold any bytes,
// NUL included.
namespace zorvan {

// The value of `key` in the first section named `section`, without the
// blanks around it; nothing when the section or the key is missing.
std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section, std::string_view key);

// Whether the names and the value can be written as one key line that reads
// back as the same key: no line ends anywhere, no "]" in the section name, no
// "=" in the key name, and a key name that is not empty and does not start
// like a header or a comment.
bool IsWritableIniEntry(std::string_view section, std::string_view key, std::string_view value);

// The text with `key` in the first section named `section` set to `value`:
// the key's line replaced where it exists, else the key added after the
// section's last key, else the section added at the end. Every other line is
// kept, in its order; every line of the result ends in `lineEnd` (LF or
// CRLF). Expects an entry that IsWritableIniEntry accepts.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
                        std::string_view lineEnd);

}  // namespace zorvan
