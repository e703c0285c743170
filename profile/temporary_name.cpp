/*
 * Builds temporary file names from random bytes and recognises them again, both from one alphabet,
 * so that a name made here is known later.
 */
#include "profile/temporary_name.h"

#include <algorithm>

namespace zorvan {
namespace {

constexpr std::string_view LettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::string TemporaryNameOf(std::string_view file, const std::array<unsigned char, TemporaryRandomLength>& random) {
    std::string name = std::string(file) + ".";
    for (const unsigned char byte : random) {
        // The remainder keeps the index within the 62 characters: byte 64 gives 'C'.
        name += LettersAndDigits[byte % LettersAndDigits.size()];
    }
    return name;
}

bool IsTemporaryNameOf(std::string_view name, std::string_view file) {
    // The size comes first, as the later tests index by it.
    return name.size() == file.size() + 1 + TemporaryRandomLength && name.substr(0, file.size()) == file &&
           name[file.size()] == '.' && std::all_of(name.end() - TemporaryRandomLength, name.end(), [](char c) {
               return LettersAndDigits.find(c) != std::string_view::npos;
           });
}

}  // namespace zorvan
