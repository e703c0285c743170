#include "profile/profile_location.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "profile/file_owner.h"
#include "profile/unique_fd.h"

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

// The directory above, without the slashes between; empty at the root or
// for a bare name.
std::string ParentOf(const std::string& directory) {
    const std::size_t separator = directory.rfind('/');
    const std::size_t parentEnd =
        separator == std::string::npos ? std::string::npos : directory.find_last_not_of('/', separator);
    return parentEnd == std::string::npos ? "" : directory.substr(0, parentEnd + 1);
}

// A directory made in another user's tree (root running with that user's
// HOME) goes to the owner of the directory above it, as files made there
// do, so that the user can still list and write their own.
void GiveToOwnerOfParent(const std::string& directory) {
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Valid()) {
        GiveToOwnerOfDirectory(fd.Get(), ParentOf(directory));
    }
}

bool CreateDirectories(const std::string& directory) {
    if (::mkdir(directory.c_str(), 0700) != 0) {
        if (errno == EEXIST) {
            return IsDirectory(directory);
        }
        const std::string parent = ParentOf(directory);
        if (errno != ENOENT || parent.empty() || !CreateDirectories(parent)) {
            return false;
        }
        if (::mkdir(directory.c_str(), 0700) != 0) {
            return errno == EEXIST && IsDirectory(directory);
        }
    }
    GiveToOwnerOfParent(directory);
    return true;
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
