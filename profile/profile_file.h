#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The files under the profile service, one implementation per system
// (posix/, windows/): where a profile file lies, how it is read, and how it
// is replaced under the lock every writer takes. The text in the files is
// the shared code's business; these see bytes only.
namespace zorvan {

class LockWait;

// The largest file read: far beyond any settings file, and small enough
// that a file grown by mistake or on purpose costs next to nothing.
constexpr std::size_t LargestFile = std::size_t{1} << 20;

// The line end of the system's own text files, which every line written
// ends in: LF on POSIX systems, CRLF on Windows.
extern const std::string_view ProfileLineEnd;

// The bytes of the profile file `fileName` names (a bare name lies in the
// profile directory, see ProfilePath); the empty text where there is no
// such file; nothing where it cannot be read or holds more than
// LargestFile bytes.
std::optional<std::string> ReadProfileFile(const std::string& fileName);

// What a write makes of the file's bytes: the new bytes, or nothing to
// leave the file as it is and fail the write.
using ProfileEdit = std::function<std::optional<std::string>(const std::string& bytes)>;

// Replaces the profile file's bytes with what `edit` makes of them, while
// holding the lock every writer of the file takes, so that no other
// writer's change is lost; the lock is waited for as `wait` allows (see
// LockWait). The file is replaced in one step: any reader sees the old
// bytes or the new, and on failure the file is as it was.
bool RewriteProfileFile(const std::string& fileName, LockWait& wait, const ProfileEdit& edit);

}  // namespace zorvan
