#pragma once

#include <optional>
#include <string>

#include "profile/trusted_walk.h"

namespace zorvan {

// The directory that stands for the Windows directory: $XDG_CONFIG_HOME when
// it holds an absolute path, else ~/.config (from $HOME, or from the user
// database when $HOME is unset or empty). Empty when no home is known.
std::string ProfileDirectory();

// Where a profile file name points: a name with a "/" is a path and is used
// as it is; a bare name lies in the profile directory. Empty when the
// profile directory is unknown.
std::string ProfilePath(const std::string& fileName);

// Where the profile file `fileName` lies: its directory, held open and
// walked to through trusted links only (see OpenTrustedDirectory), and its
// name there, which may still be a link. For a write (`makeMissing`) to a
// bare name, the profile directory and any missing parents are made first
// (mode 0700). Nothing when there is no such directory.
std::optional<FilePlace> ProfileFilePlace(const std::string& fileName, bool makeMissing);

}  // namespace zorvan
