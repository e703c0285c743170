#pragma once

#include <string>

namespace zorvan {

// The directory part of a path: "." for a bare name, "/" for a name at the
// root.
std::string DirectoryOf(const std::string& path);

}  // namespace zorvan
