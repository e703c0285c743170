#pragma once

#include <optional>
#include <string>

#include "profile/posix/unique_fd.h"

namespace zorvan {

// A name in a directory held open. The way to a file is walked once, and
// all that is done there afterwards goes through the directory's
// descriptor, so that a link put on the way after the walk (a directory
// swapped for one) cannot lead it anywhere else.
struct FilePlace {
    UniqueFd directory;
    std::string name;
};

// Where `path` leads from the directory `start` (AT_FDCWD: the working
// directory), walked one name at a time from descriptors, never by path.
// A symbolic link met is followed only where whoever owns it could have
// written what it leads to anyway: the link and its target have one owner,
// or the link is root's, as the kernel's protected_symlinks rule has it
// for sticky directories. So a user's link into their own dotfiles is
// followed, and one to a file of root's makes root write nothing when it
// runs with that user's HOME. The name is no link, but where the way ends
// at a link to nowhere, which names itself, as a missing file at the end
// of the way does. Nothing when a link may not be followed or the way
// cannot be walked (a loop, a part missing or out of reach), and where it
// ends at a directory known by no name ("/", "..").
std::optional<FilePlace> FindFilePlace(int start, const std::string& path);

// The directory `path` names, held open, walked to as FindFilePlace walks.
// With `makeMissing`, each missing directory on the way that is no link's
// target is made (mode 0700) and given to the owner of the directory above
// (see GiveToOwnerOfDirectory), so that root making a user's config
// directory leaves it the user's. Invalid when there is none.
UniqueFd OpenTrustedDirectory(const std::string& path, bool makeMissing);

}  // namespace zorvan
