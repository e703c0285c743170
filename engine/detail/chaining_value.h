#pragma once

#include <array>
#include <cstdint>

namespace zorvan {

// The chaining value of MD4 and MD5: the state words A, B, C, D.
using ChainingValue = std::array<std::uint32_t, 4>;

// The initial chaining value, the same four words for MD4 and MD5.
inline constexpr ChainingValue InitialChainingValue = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

}  // namespace zorvan
