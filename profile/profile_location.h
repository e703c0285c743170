#pragma once

#include <string>

namespace zorvan {

// The directory that stands for the Windows directory, where a bare
// profile file name lies. On POSIX systems $XDG_CONFIG_HOME when it holds
// an absolute path, else ~/.config (from $HOME, or from the user database
// when $HOME is unset or empty); on Windows the user's roaming application
// data folder (%APPDATA%). Empty when there is none.
std::string ProfileDirectory();

// Where a profile file name points: a name with a directory separator is a
// path and is used as it is; a bare name lies in the profile directory.
// Empty when the profile directory is unknown.
std::string ProfilePath(const std::string& fileName);

}  // namespace zorvan
