/*
 * Cuts a path at its last slash, as text alone: "a/b/" gives "a/b".
 */
#include "profile/posix/file_path.h"

namespace zorvan {

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace zorvan
