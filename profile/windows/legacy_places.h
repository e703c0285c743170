#pragma once

#include <string>
#include <vector>

namespace zorvan {

// Where an older copy of the program kept the profile file `fileName` (a
// bare name), which is read while the profile directory holds none yet:
// the user's VirtualStore copy of the Windows directory's file
// (%LOCALAPPDATA%\VirtualStore\Windows\<name>), which Windows made when
// such a copy wrote there without the right to, and the Windows
// directory's own. In that order: the VirtualStore copy is the one that
// copy read last. Empty for a name with a directory.
std::vector<std::wstring> LegacyProfilePaths(const std::string& fileName);

}  // namespace zorvan
