#include "profile/posix/trusted_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "profile/posix/file_owner.h"

namespace zorvan {
namespace {

constexpr int MostLinks = 40;  // the kernel's own limit

// The walk only looks at what it meets: O_PATH opens nothing for reading
// or writing, and O_NOFOLLOW shows a link as itself.
constexpr int LookFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// Pushes the parts of a path, so that the next one is last.
void PushParts(std::vector<std::string>& rest, std::string_view text) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        if (end > start && text.substr(start, end - start) != ".") {
            parts.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    rest.insert(rest.end(), parts.rbegin(), parts.rend());
}

// What `name` in the directory is, held open. A directory is opened as
// one, which mounts what an automounter has there (a home directory on
// NFS), as a lookup by path does; anything else is opened as itself.
UniqueFd Look(int directory, const std::string& name) {
    const int fd = ::openat(directory, name.c_str(), LookFlags | O_DIRECTORY);
    return UniqueFd(fd >= 0 || (errno != ENOTDIR && errno != ELOOP) ? fd
                                                                    : ::openat(directory, name.c_str(), LookFlags));
}

std::optional<std::string> LinkText(int link, const struct stat& status) {
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = ::readlinkat(link, "", text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
        return std::nullopt;  // changed meanwhile
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Makes the directory `name` in `parent` for the walk to go on into; one
// made meanwhile by another copy is walked into as it is.
UniqueFd MakeDirectory(int parent, const std::string& name) {
    if (::mkdirat(parent, name.c_str(), 0700) != 0) {
        return errno == EEXIST ? Look(parent, name) : UniqueFd();
    }
    UniqueFd made(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.Valid()) {
        GiveToOwnerOfDirectory(made.Get(), parent);
    }
    return made;
}

// A link followed whose target the walk has yet to reach: it is there when
// it has walked the link's text, and `mark` parts are left again.
struct Link {
    uid_t owner;
    std::size_t mark;
    FilePlace place;
};

struct WalkEnd {
    FilePlace place;  // the name empty where the way ended at a directory known by no name
    UniqueFd object;  // what lies there; invalid where nothing does
};

// Where a walk has got to, and what it has yet to walk.
struct WalkState {
    UniqueFd at;           // the directory reached
    struct stat status{};  // at's
    FilePlace place;       // where `at` lies, as far as known
    std::vector<std::string> rest;
    std::vector<Link> links;
    int followed = 0;
    // A link that may not be followed fails the walk at once, but on the way
    // of a link at the end of the path: that one may yet turn out to lead
    // nowhere, and then names itself, whatever lies on its way.
    bool refused = false;
};

// Makes `directory` the one the walk is at; false when it cannot be.
bool Enter(WalkState& walk, UniqueFd directory) {
    walk.at = std::move(directory);
    return walk.at.Valid() && ::fstat(walk.at.Get(), &walk.status) == 0;
}

// Puts the text of the link `part` on the way, from "/" where it is
// absolute, and keeps the link until the walk reaches what it leads to.
bool FollowLink(WalkState& walk, const UniqueFd& link, const struct stat& linkStatus, const std::string& part) {
    const std::optional<std::string> text = LinkText(link.Get(), linkStatus);
    UniqueFd linkDirectory(::fcntl(walk.at.Get(), F_DUPFD_CLOEXEC, 0));
    if (++walk.followed > MostLinks || !text || !linkDirectory.Valid()) {
        return false;
    }
    walk.links.push_back({linkStatus.st_uid, walk.rest.size(), FilePlace{std::move(linkDirectory), part}});
    if (text->front() == '/') {
        walk.place = FilePlace();
        if (!Enter(walk, UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)))) {
            return false;
        }
    }
    PushParts(walk.rest, *text);
    return true;
}

// Checks each link whose target the walk has just reached: its owner, unless
// root, must own what it leads to. False where the walk fails at once.
bool PassReachedLinks(WalkState& walk) {
    while (!walk.links.empty() && walk.links.back().mark == walk.rest.size()) {
        if (walk.links.back().owner != 0 && walk.links.back().owner != walk.status.st_uid) {
            if (walk.links.front().mark != 0) {
                return false;
            }
            walk.refused = true;
        }
        walk.links.pop_back();
    }
    return true;
}

// Where `part` could not be looked up for `error`. A link to nowhere at the
// end of the way names itself; so does a missing file there. Anything else
// fails the walk.
std::optional<WalkEnd> EndAtNothing(WalkState& walk, std::string part, int error) {
    if (error != ENOENT) {
        return std::nullopt;
    }
    if (!walk.links.empty() && walk.links.front().mark == 0) {
        return WalkEnd{std::move(walk.links.front().place), UniqueFd()};
    }
    if (walk.rest.empty()) {
        return WalkEnd{FilePlace{std::move(walk.at), std::move(part)}, UniqueFd()};
    }
    return std::nullopt;
}

std::optional<WalkEnd> Walk(int start, const std::string& path, bool makeMissing) {
    WalkState walk;
    const char* const origin = path.empty() || path.front() != '/' ? "." : "/";
    if (!Enter(walk, UniqueFd(::openat(start, origin, O_PATH | O_DIRECTORY | O_CLOEXEC)))) {
        return std::nullopt;
    }
    PushParts(walk.rest, path);
    while (!walk.rest.empty()) {
        std::string part = std::move(walk.rest.back());
        walk.rest.pop_back();
        if (!S_ISDIR(walk.status.st_mode)) {
            return std::nullopt;
        }
        UniqueFd next = Look(walk.at.Get(), part);
        if (!next.Valid() && errno == ENOENT && makeMissing && walk.links.empty()) {
            next = MakeDirectory(walk.at.Get(), part);
        }
        if (!next.Valid()) {
            const int error = errno;
            return EndAtNothing(walk, std::move(part), error);
        }
        struct stat nextStatus{};
        if (::fstat(next.Get(), &nextStatus) != 0) {
            return std::nullopt;
        }
        if (S_ISLNK(nextStatus.st_mode)) {
            if (!FollowLink(walk, next, nextStatus, part)) {
                return std::nullopt;
            }
        } else {
            walk.place = part == ".." ? FilePlace() : FilePlace{std::move(walk.at), std::move(part)};
            walk.at = std::move(next);
            walk.status = nextStatus;
        }
        if (!PassReachedLinks(walk)) {
            return std::nullopt;
        }
    }
    if (walk.refused) {
        return std::nullopt;
    }
    return WalkEnd{std::move(walk.place), std::move(walk.at)};
}

}  // namespace

std::optional<FilePlace> FindFilePlace(int start, const std::string& path) {
    std::optional<WalkEnd> end = Walk(start, path, false);
    if (!end || end->place.name.empty()) {
        return std::nullopt;
    }
    return std::move(end->place);
}

UniqueFd OpenTrustedDirectory(const std::string& path, bool makeMissing) {
    std::optional<WalkEnd> end = Walk(AT_FDCWD, path, makeMissing);
    struct stat status{};
    if (!end || !end->object.Valid() || ::fstat(end->object.Get(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return UniqueFd();
    }
    return std::move(end->object);
}

}  // namespace zorvan
