#include <string>

#include "profile/module_path.h"

namespace zorvan {

std::string ProfileFileName(const std::string& modulePath) {
    // The file name first, then its extension: a dot in a directory name
    // ("~/.local/bin/zorvan") is no extension of the file.
    const std::size_t separator = modulePath.find_last_of("\\/:");
    std::string title = separator == std::string::npos ? modulePath : modulePath.substr(separator + 1);
    const std::size_t dot = title.rfind('.');
    if (dot != std::string::npos) {
        title.erase(dot);
    }
    return title + ".ini";
}

}  // namespace zorvan
