/*
 * Turns a profile file name into a path, and that into a directory held open. A name with a slash
 * is used as it stands; a bare one goes under XDG_CONFIG_HOME, else under .config in the home
 * directory. Where no home is found, an empty string is handed up through the steps and ends as
 * nullopt.
 */
#include "profile/posix/profile_file_place.h"

#include <cstdlib>
#include <utility>

#include <pwd.h>
#include <unistd.h>

#include "profile/posix/file_path.h"
#include "profile/profile_location.h"

namespace zorvan {
namespace {

bool IsPathName(const std::string& fileName) { return fileName.find('/') != std::string::npos; }

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string ProfileDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over, as the XDG rules ask.
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    const std::string home = HomeDirectory();
    return home.empty() ? "" : home + "/.config";
}

std::string ProfilePath(const std::string& fileName) {
    if (IsPathName(fileName)) {
        return fileName;
    }
    const std::string directory = ProfileDirectory();
    return directory.empty() ? "" : directory + "/" + fileName;
}

std::optional<FilePlace> ProfileFilePlace(const std::string& fileName, bool makeMissing) {
    const std::string path = ProfilePath(fileName);
    UniqueFd directory =
        path.empty() ? UniqueFd() : OpenTrustedDirectory(DirectoryOf(path), makeMissing && !IsPathName(fileName));
    if (!directory.Valid()) {
        return std::nullopt;
    }
    // A path that is not empty holds a slash by now, so rfind finds one.
    return FilePlace{std::move(directory), path.substr(path.rfind('/') + 1)};
}

}  // namespace zorvan
