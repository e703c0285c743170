#pragma once

#include <string>
#include <string_view>

#include "profile/profile_file.h"

namespace zorvan::testing {

// The text with each LF as the line end the profile service writes on this
// system: LF on POSIX systems, CRLF on Windows.
template <typename Char>
std::basic_string<Char> InLineEnds(std::basic_string_view<Char> text) {
    std::basic_string<Char> result;
    for (const Char unit : text) {
        if (unit == Char('\n')) {
            result.append(ProfileLineEnd.begin(), ProfileLineEnd.end());
        } else {
            result.push_back(unit);
        }
    }
    return result;
}

inline std::string InLineEnds(const char* text) { return InLineEnds(std::string_view(text)); }
inline std::string InLineEnds(const std::string& text) { return InLineEnds(std::string_view(text)); }
inline std::u16string InLineEnds(const char16_t* text) { return InLineEnds(std::u16string_view(text)); }

}  // namespace zorvan::testing
