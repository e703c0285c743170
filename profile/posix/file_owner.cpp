#include "profile/posix/file_owner.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zorvan {

void SetOwner(int fd, uid_t user, gid_t group) {
    if (::fchown(fd, user, group) == 0) {
        return;
    }
    // The file keeps the owner it was made with; the write goes on.
    [[maybe_unused]] const int groupAlone = ::fchown(fd, static_cast<uid_t>(-1), group);
}

void GiveToOwnerOfDirectory(int fd, int directory) {
    struct stat status{};
    if (::fstat(directory, &status) == 0 && status.st_uid != ::geteuid()) {
        SetOwner(fd, status.st_uid, status.st_gid);
    }
}

}  // namespace zorvan
