#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvan {

// The whole contents of a regular file; the empty text when the file does
// not exist; nothing when it cannot be read (no permission, a directory or
// a device in its place, a read error).
std::optional<std::string> ReadFileContents(const std::string& path);

// Replaces the file's contents in one step, so that any reader sees the old
// contents or the new, never a mix: the new contents go to a temporary file
// in the same directory, reach the disk, and are renamed over the file. An
// existing file keeps its mode, and its owner and group where the process
// may set them; a new one gets mode 0600, and in a directory of another
// user's, that user as its owner where the process may. An existing file
// that may not be written (read-only) is not replaced. A symbolic link is
// followed: the file it points to is replaced and the link stays. On
// failure the file is left exactly as it was.
bool ReplaceFileContents(const std::string& path, std::string_view contents);

// Removes what replacements of the file (through its links) that were cut
// short, by a crash or a kill, left behind: regular files beside it named
// as its temporary files are, "<file>.XXXXXX". Call it only while holding
// the lock every writer of the file takes, so that none of them is another
// writer's work in progress.
void RemoveLeftoverTemporaries(const std::string& path);

}  // namespace zorvan
