#pragma once

#include <optional>
#include <string>

#include "profile/posix/trusted_walk.h"

namespace zorvan {

// Where the profile file `fileName` lies: its directory, held open and
// walked to through trusted links only (see OpenTrustedDirectory), and its
// name there, which may still be a link. For a write (`makeMissing`) to a
// bare name, the profile directory and any missing parents are made first
// (mode 0700). Nothing when there is no such directory.
std::optional<FilePlace> ProfileFilePlace(const std::string& fileName, bool makeMissing);

}  // namespace zorvan
