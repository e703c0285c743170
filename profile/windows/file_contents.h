#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvan {

// The whole contents of the regular file at `path`, a real path that a
// trusted walk found; the empty text where there is none, or where a
// reparse point took the file's place since (no link is followed here).
// Nothing where it cannot be read (no permission, a folder or a device in
// its place, a read error) or holds more than LargestFile bytes, also
// where it grows beyond them while it is read.
std::optional<std::string> ReadFileContents(const std::wstring& path);

// Replaces the contents of the file `name` in the folder `directory` in
// one step, so that any reader sees the old contents or the new, never a
// mix: the new contents go to a temporary file beside it, reach the disk
// (FlushFileBuffers), and are renamed over the file with write-through. The
// new file takes the folder's inherited permissions. A read-only file, or
// a folder in the file's place, is not replaced; a link there is replaced
// as a missing file would be. On failure the file is as it was.
bool ReplaceFileContents(const std::wstring& directory, const std::wstring& name, std::string_view contents);

// Removes what replacements of the file cut short left beside it: regular
// files named as its temporary files are. Call it only while holding the
// lock every writer of the file takes.
void RemoveLeftoverTemporaries(const std::wstring& directory, const std::wstring& name);

}  // namespace zorvan
