#include "profile/file_contents.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "profile/file_owner.h"
#include "profile/file_path.h"
#include "profile/unique_fd.h"

namespace zorvan {
namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable. The new contents are in place already,
// so a failure here is not a failed write.
void SyncDirectory(const std::string& directory) {
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) {
        ::fsync(fd.Get());
    }
}

// The file a path names, through the symbolic links on its way. A link is
// followed only where whoever owns it could have written what it leads to
// anyway: the link and its target have one owner, or the link is root's,
// as the kernel's protected_symlinks rule has it for sticky directories.
// So a user's link into their own dotfiles is followed, and one to a file
// of root's makes root write nothing when it runs with that user's HOME.
// Nothing when a link may not be followed or the way cannot be walked (a
// loop, a part missing or out of reach). A missing file, or a link to
// nowhere at the end of the way, names itself.
std::optional<std::string> FileBehindTrustedLinks(const std::string& path) {
    constexpr int kMostLinks = 40;  // the kernel's own limit
    std::vector<std::string> rest;  // the parts still to walk, the next last
    const auto pushParts = [&rest](std::string_view text) {
        std::vector<std::string> parts;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('/', start), text.size());
            if (end > start && text.substr(start, end - start) != ".") {
                parts.emplace_back(text.substr(start, end - start));
            }
            start = end + 1;
        }
        rest.insert(rest.end(), parts.rbegin(), parts.rend());
    };
    std::string walked = "/";  // free of links
    if (path.empty() || path.front() != '/') {
        char* const cwd = ::getcwd(nullptr, 0);
        if (cwd == nullptr) {
            return std::nullopt;
        }
        walked = cwd;
        std::free(cwd);
    }
    pushParts(path);
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.back());
        rest.pop_back();
        if (part == "..") {
            walked = DirectoryOf(walked);
            continue;
        }
        const std::string next = (walked == "/" ? walked : walked + "/") + part;
        struct stat link{};
        if (::lstat(next.c_str(), &link) != 0) {
            if (errno == ENOENT && rest.empty()) {
                return next;
            }
            return std::nullopt;
        }
        if (!S_ISLNK(link.st_mode)) {
            walked = next;
            continue;
        }
        struct stat target{};
        if (::stat(next.c_str(), &target) != 0) {
            if (errno == ENOENT && rest.empty()) {
                return next;
            }
            return std::nullopt;
        }
        if (++links > kMostLinks || (link.st_uid != 0 && link.st_uid != target.st_uid)) {
            return std::nullopt;
        }
        std::string text(static_cast<std::size_t>(link.st_size) + 1, '\0');
        const ssize_t length = ::readlink(next.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
            return std::nullopt;  // changed meanwhile
        }
        text.resize(static_cast<std::size_t>(length));
        if (text.front() == '/') {
            walked = "/";
        }
        pushParts(text);
    }
    return walked;
}

// The name mkostemp gives a temporary file of `file`: the name, a dot and
// six letters or digits.
bool IsTemporaryNameOf(std::string_view name, std::string_view file) {
    constexpr std::size_t kRandomLength = 6;
    const auto isLetterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    return name.size() == file.size() + 1 + kRandomLength && name.substr(0, file.size()) == file &&
           name[file.size()] == '.' && std::all_of(name.end() - kRandomLength, name.end(), isLetterOrDigit);
}

}  // namespace

void RemoveLeftoverTemporaries(const std::string& linkOrPath) {
    const std::optional<std::string> path = FileBehindTrustedLinks(linkOrPath);
    if (!path) {
        return;
    }
    // A write's temporary file has the owner the file has, or a new file
    // gets: the directory's.
    struct stat owner{};
    if (::stat(path->c_str(), &owner) != 0 && ::stat(DirectoryOf(*path).c_str(), &owner) != 0) {
        return;
    }
    const std::string file = path->substr(path->rfind('/') + 1);
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(DirectoryOf(*path).c_str()), ::closedir);
    if (!directory) {
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(directory.get())) {
        struct stat status{};
        // AT_SYMLINK_NOFOLLOW: a link of that name is no leftover, whatever
        // it points to.
        if (IsTemporaryNameOf(entry->d_name, file) &&
            ::fstatat(::dirfd(directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == owner.st_uid) {
            leftovers.emplace_back(entry->d_name);
        }
    }
    for (const std::string& name : leftovers) {
        ::unlinkat(::dirfd(directory.get()), name.c_str(), 0);
    }
}

std::optional<std::string> ReadFileContents(const std::string& path) {
    // O_NONBLOCK: a FIFO in the file's place must not hang the reader.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid()) {
        if (errno == ENOENT) {
            return std::string();
        }
        return std::nullopt;
    }
    struct stat status{};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > kLargestFile) {
        return std::nullopt;
    }
    // Read no further than the limit, whatever the file does meanwhile: one
    // that grows while it is read must not hold the reader.
    std::string contents;
    contents.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
        if (got == 0) {
            return contents;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (contents.size() + static_cast<std::size_t>(got) > kLargestFile) {
            return std::nullopt;
        }
        contents.append(chunk, static_cast<std::size_t>(got));
    }
}

bool ReplaceFileContents(const std::string& linkOrPath, std::string_view contents) {
    const std::optional<std::string> trusted = FileBehindTrustedLinks(linkOrPath);
    if (!trusted) {
        return false;
    }
    const std::string& path = *trusted;
    struct stat status{};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists) {
        if (!S_ISREG(status.st_mode) || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            return false;
        }
    } else if (errno != ENOENT) {
        return false;
    }

    std::string tempPath = path + ".XXXXXX";
    const int tempFd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (tempFd < 0) {
        return false;
    }
    // The owner first: a change of owner clears the set-user-ID and
    // set-group-ID bits of the mode.
    if (exists) {
        SetOwner(tempFd, status.st_uid, status.st_gid);
    } else {
        GiveToOwnerOfDirectory(tempFd, DirectoryOf(path));
    }
    const mode_t mode = exists ? status.st_mode & 07777 : 0600;
    bool written = ::fchmod(tempFd, mode) == 0 && WriteAll(tempFd, contents) && ::fsync(tempFd) == 0;
    written = ::close(tempFd) == 0 && written;
    if (!written || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    SyncDirectory(DirectoryOf(path));
    return true;
}

}  // namespace zorvan
