#include "profile/posix/file_contents.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "profile/posix/file_owner.h"
#include "profile/posix/trusted_walk.h"
#include "profile/posix/unique_fd.h"
#include "profile/profile_file.h"
#include "profile/temporary_name.h"

namespace zorvan {
namespace {

// O_NONBLOCK: a FIFO put in the file's place meanwhile must not hang the
// reader.
constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

// Read no further than the limit, whatever the file does meanwhile: one
// that grows while it is read must not hold the reader.
std::optional<std::string> ReadOpenFile(int fd) {
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > LargestFile) {
        return std::nullopt;
    }
    std::string contents;
    contents.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) {
            return contents;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (contents.size() + static_cast<std::size_t>(got) > LargestFile) {
            return std::nullopt;
        }
        contents.append(chunk, static_cast<std::size_t>(got));
    }
}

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

// A temporary file of `file` in the directory, made as mkostemp makes one,
// which takes a path: named by TemporaryNameOf, mode 0600, never one that
// exists or a link. Sets `name` to its name.
int MakeTemporaryFile(int directory, const std::string& file, std::string& name) {
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        std::array<unsigned char, TemporaryRandomLength> random{};
        if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
            return -1;
        }
        name = TemporaryNameOf(file, random);
        const int fd = ::openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Makes the rename itself durable. The new contents are in place already,
// so a failure here is not a failed write.
void SyncDirectory(int directory) {
    const UniqueFd fd(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) {
        ::fsync(fd.Get());
    }
}

}  // namespace

void RemoveLeftoverTemporaries(const FilePlace& file) {
    // A write's temporary file has the owner the file has, or a new file
    // gets: the directory's.
    struct stat owner{};
    if ((::fstatat(file.directory.Get(), file.name.c_str(), &owner, AT_SYMLINK_NOFOLLOW) != 0 ||
         S_ISLNK(owner.st_mode)) &&
        ::fstat(file.directory.Get(), &owner) != 0) {
        return;
    }
    const int listingFd = ::openat(file.directory.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) {
        return;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::fdopendir(listingFd), ::closedir);
    if (!directory) {
        ::close(listingFd);
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(directory.get())) {
        struct stat status{};
        // AT_SYMLINK_NOFOLLOW: a link of that name is no leftover, whatever
        // it points to.
        if (IsTemporaryNameOf(entry->d_name, file.name) &&
            ::fstatat(::dirfd(directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == owner.st_uid) {
            leftovers.emplace_back(entry->d_name);
        }
    }
    for (const std::string& name : leftovers) {
        ::unlinkat(::dirfd(directory.get()), name.c_str(), 0);
    }
}

std::optional<std::string> ReadFileContents(const FilePlace& file) {
    // Looked at before it is opened; what is opened is looked at again
    // (ReadOpenFile), since the name may lead elsewhere meanwhile.
    struct stat status{};
    if (::fstatat(file.directory.Get(), file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        return std::nullopt;
    }
    const UniqueFd fd(::openat(file.directory.Get(), file.name.c_str(), ReadFlags));
    if (!fd.Valid()) {
        return errno == ENOENT || errno == ELOOP ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    return ReadOpenFile(fd.Get());
}

bool ReplaceFileContents(const FilePlace& file, std::string_view contents) {
    const int directory = file.directory.Get();
    const char* const name = file.name.c_str();
    struct stat status{};
    const bool found = ::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (!found && errno != ENOENT) {
        return false;
    }
    const bool exists = found && !S_ISLNK(status.st_mode);
    if (exists &&
        (!S_ISREG(status.st_mode) || ::faccessat(directory, name, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)) {
        return false;
    }

    std::string tempName;
    const int tempFd = MakeTemporaryFile(directory, file.name, tempName);
    if (tempFd < 0) {
        return false;
    }
    // The owner first: a change of owner clears the set-user-ID and
    // set-group-ID bits of the mode.
    if (exists) {
        SetOwner(tempFd, status.st_uid, status.st_gid);
    } else {
        GiveToOwnerOfDirectory(tempFd, directory);
    }
    const mode_t mode = exists ? status.st_mode & 07777 : 0600;
    bool written = ::fchmod(tempFd, mode) == 0 && WriteAll(tempFd, contents) && ::fsync(tempFd) == 0;
    written = ::close(tempFd) == 0 && written;
    if (!written || ::renameat(directory, tempName.c_str(), directory, name) != 0) {
        ::unlinkat(directory, tempName.c_str(), 0);
        return false;
    }
    SyncDirectory(directory);
    return true;
}

}  // namespace zorvan
