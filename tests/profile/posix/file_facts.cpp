#include "tests/profile/posix/file_facts.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zorvan::testing {

void PrintTo(const Owner& owner, std::ostream* out) { *out << owner.user << ":" << owner.group; }

Owner OwnerOf(const std::string& path) {
    struct stat status{};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return {status.st_uid, status.st_gid};
}

mode_t ModeOf(const std::string& path) {
    struct stat status{};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::set<std::string> Listing(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename());
    }
    return names;
}

}  // namespace zorvan::testing
