#pragma once

#include <string>

namespace zorvan {

// The directory that stands for the Windows directory: $XDG_CONFIG_HOME when
// it holds an absolute path, else ~/.config (from $HOME, or from the user
// database when $HOME is unset or empty). Empty when no home is known.
std::string ProfileDirectory();

// Where a profile file name points: a name with a "/" is a path and is used
// as it is; a bare name lies in the profile directory. Empty when the
// profile directory is unknown.
std::string ProfilePath(const std::string& fileName);

// Creates the profile directory (mode 0700) and any missing parents when
// `fileName` is a bare name that lies in it. True when the directory exists
// afterwards, or when `fileName` is a path.
bool PrepareProfileDirectory(const std::string& fileName);

}  // namespace zorvan
