#pragma once

#include <ostream>
#include <set>
#include <string>

#include <sys/types.h>

// What the POSIX profile tests look at in the files a write leaves: owner,
// mode and the names in a directory.
namespace zorvan::testing {

struct Owner {
    uid_t user;
    gid_t group;
    bool operator==(const Owner&) const = default;
};

void PrintTo(const Owner& owner, std::ostream* out);

// The owner of `path` itself, a link not followed.
Owner OwnerOf(const std::string& path);
// The permission bits of what `path` leads to.
mode_t ModeOf(const std::string& path);
std::set<std::string> Listing(const std::string& directory);

}  // namespace zorvan::testing
