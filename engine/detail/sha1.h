#pragma once

#include <array>
#include <cstdint>

#include "engine/detail/digest_context.h"

namespace zorvan {

// SHA-1, FIPS 180-4.
struct Sha1 {
    using State = std::array<std::uint32_t, 5>;
    static constexpr WordOrder Order = WordOrder::BigEndian;
    static constexpr State InitialState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    static void Transform(State& state, const std::uint8_t* block);
};
using Sha1Context = DigestContext<Sha1>;

}  // namespace zorvan
