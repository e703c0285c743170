#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/windows/unique_handle.h"

namespace zorvan {

// Where a path leads, walked one part at a time. A reparse point met (a
// symbolic link or a junction) is followed only where whoever owns it
// could have written what it leads to anyway: the link and its target
// have one owner, or the link is the system's or the administrators'. So
// a user's link into their own folders is followed, and one to a file of
// the administrators' makes an administrator's write fail.
//
// A chain of links counts as one: its first link's owner against its last
// target's. Every folder and link on the way is held open without delete
// sharing until the walk's end goes: none of them can be renamed, removed
// or replaced by a reparse point meanwhile, so the path found names the
// same folders for as long as the caller works there. A file at the end is
// not held: it is what a write replaces. (The handles are the
// walk; Windows has no openat, and a check of the path after the fact
// would leave the time between check and use open.)
struct WalkEnd {
    std::wstring path;  // the real path, no reparse point on it
    bool exists = false;
    std::vector<UniqueHandle> held;
};

// Walks `path` (made absolute first). The last part may be missing, or a
// link to nowhere, which names itself; where it is a followed link, `path`
// is its target's. Nothing when a link may not be followed or the way
// cannot be walked (a part missing or out of reach, a file where a folder
// must be).
std::optional<WalkEnd> WalkTrusted(const std::wstring& path);

}  // namespace zorvan
