#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvan {

struct FilePlace;

// The whole contents of the regular file at a place FindFilePlace found;
// the empty text when the file does not exist; nothing when it cannot be
// read (no permission, a directory, a FIFO or a device in its place, a read
// error) or holds more than LargestFile (profile_file.h) bytes, also where it grows beyond
// them while it is read. No link is followed: one there leads nowhere
// (FindFilePlace follows every other), and reads as no file. Nothing but a
// regular file is opened, for what opening a device may do.
std::optional<std::string> ReadFileContents(const FilePlace& file);

// Replaces the contents of the file at the place in one step, so that any
// reader sees the old contents or the new, never a mix: the new contents
// go to a temporary file in the same directory, reach the disk, and are
// renamed over the file. An existing file keeps its mode, and its owner
// and group where the process may set them; a new one gets mode 0600, and
// in a directory of another user's, that user as its owner where the
// process may. An existing file that may not be written (read-only) is not
// replaced. A link in the file's place leads nowhere (see ReadFileContents)
// and is replaced as a missing file would be. On failure the file is left
// exactly as it was.
bool ReplaceFileContents(const FilePlace& file, std::string_view contents);

// Removes what replacements of the file at the place that were cut short,
// by a crash or a kill, left behind: regular files beside it named as its
// temporary files are, "<file>.XXXXXX", with the owner the file has (or a
// new file would get). Call it only while holding the lock every writer of
// the file takes, so that none of them is another writer's work in
// progress.
void RemoveLeftoverTemporaries(const FilePlace& file);

}  // namespace zorvan
