#include "profile/profile_location.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool IsDirectory(const std::string& path) {
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool CreateDirectories(const std::string& directory) {
    if (::mkdir(directory.c_str(), 0700) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return IsDirectory(directory);
    }
    if (errno != ENOENT) {
        return false;
    }
    const std::size_t separator = directory.rfind('/');
    if (separator == std::string::npos) {
        return false;
    }
    const std::size_t parentEnd = directory.find_last_not_of('/', separator);
    if (parentEnd == std::string::npos || !CreateDirectories(directory.substr(0, parentEnd + 1))) {
        return false;
    }
    return ::mkdir(directory.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(directory));
}

}  // namespace

std::string ProfileDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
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

bool PrepareProfileDirectory(const std::string& fileName) {
    if (IsPathName(fileName)) {
        return true;
    }
    const std::string directory = ProfileDirectory();
    return !directory.empty() && CreateDirectories(directory);
}

}  // namespace zorvan
