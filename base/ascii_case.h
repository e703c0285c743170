#pragma once

#include <cstddef>
#include <string_view>

namespace zorvan {

// The letters A to Z as a to z; every other byte stays as it is, whatever the
// locale. The algorithm words, the dictionary's words and the profile file's
// section and key names are compared this way.
constexpr char LowerCaseAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal byte for byte once the letters A to Z of both are lower-cased.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerCaseAscii(a[i]) != LowerCaseAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace zorvan
