/*
 * Reads and writes whole test files in binary mode, so line ends stay as they are.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace zorvan::testing {

inline std::string ReadText(const std::string& path) {
    // A file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace zorvan::testing
