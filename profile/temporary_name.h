#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zorvan {

// A replacement's temporary file lies beside the file it replaces, named
// after it: the name, a dot and six random letters or digits, as mkstemp
// makes them. A write cut short leaves one behind, and the next write
// knows it by that name.
constexpr std::size_t TemporaryRandomLength = 6;

// The temporary name for `file` that the random bytes pick.
std::string TemporaryNameOf(std::string_view file, const std::array<unsigned char, TemporaryRandomLength>& random);

// Whether `name` is a temporary name of `file`.
bool IsTemporaryNameOf(std::string_view name, std::string_view file);

}  // namespace zorvan
