#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorvan {

// The largest file read: far beyond any settings file, and small enough
// that a file grown by mistake or on purpose costs next to nothing.
constexpr std::size_t kLargestFile = std::size_t{1} << 20;

// The whole contents of a regular file; the empty text when the file does
// not exist; nothing when it cannot be read (no permission, a directory or
// a device in its place, a read error) or holds more than kLargestFile
// bytes, also where it grows beyond them while it is read.
std::optional<std::string> ReadFileContents(const std::string& path);

// Replaces the file's contents in one step, so that any reader sees the old
// contents or the new, never a mix: the new contents go to a temporary file
// in the same directory, reach the disk, and are renamed over the file. An
// existing file keeps its mode, and its owner and group where the process
// may set them; a new one gets mode 0600, and in a directory of another
// user's, that user as its owner where the process may. An existing file
// that may not be written (read-only) is not replaced. A symbolic link on
// the way is followed where its owner could have written what it leads to
// anyway (the link and its target have one owner, or the link is root's):
// the file it points to is replaced and the link stays. Through any other
// link the write fails. On failure the file is left exactly as it was.
bool ReplaceFileContents(const std::string& path, std::string_view contents);

// Removes what replacements of the file (through its links) that were cut
// short, by a crash or a kill, left behind: regular files beside it named
// as its temporary files are, "<file>.XXXXXX", with the owner the file has
// (or a new file would get). Only the links ReplaceFileContents follows
// are followed. Call it only while holding the lock every writer of the
// file takes, so that none of them is another writer's work in progress.
void RemoveLeftoverTemporaries(const std::string& path);

}  // namespace zorvan
