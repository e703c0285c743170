#pragma once

#include <array>
#include <cstdint>

namespace zorvan {

// The digest that drives the key crunch and the one-way step. The engine
// tests for MD4 alone: every other value, even one outside the enumeration,
// selects MD5.
enum HashAlgorithm : int {
    AlgorithmUnspecified = -1,  // the parser's answer for a challenge that names none
    MD4 = 4,
    MD5 = 5,
};

// The 64-bit key, byte 0 first, in the order the digest fold writes it.
using OtpKey = std::array<std::uint8_t, 8>;

// A 128-bit digest: the four state words, A first, each least significant
// byte first.
using Digest = std::array<std::uint8_t, 16>;

}  // namespace zorvan
