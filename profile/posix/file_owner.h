#pragma once

#include <sys/types.h>

namespace zorvan {

// Gives the open file this owner and group, or the group alone where the
// process may not set the owner (a user who writes a colleague's file in a
// group they share); leaves the file as it is where it may set neither.
void SetOwner(int fd, uid_t user, gid_t group);

// A file the process has just made in a directory of another user's (held
// open as `directory`) goes to that user and the directory's group, where
// the process may give it away: root writing into a user's directory
// leaves files the user's own copies can open. In a directory of the
// process's own user nothing changes.
void GiveToOwnerOfDirectory(int fd, int directory);

}  // namespace zorvan
