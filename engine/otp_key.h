#pragma once

#include <array>
#include <cstdint>

namespace zorvan {

// The digest that drives the calculator's key crunch and one-way step. The
// engine tests for MD4 alone: every other value, even one outside the
// enumeration, selects MD5.
enum HashAlgorithm : int {
    AlgorithmUnspecified = -1,  // the parser's answer for a challenge that names none
    MD4 = 4,
    MD5 = 5,
};

// The 64-bit key, byte 0 first, in the order the digest fold writes it.
using OtpKey = std::array<std::uint8_t, 8>;

}  // namespace zorvan
