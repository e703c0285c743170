#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/otp_key.h"

namespace zorvan {

// The chaining value of MD4 and MD5: the state words A, B, C, D.
using ChainingValue = std::array<std::uint32_t, 4>;

// The initial chaining value, the same four words for MD4 and MD5.
inline constexpr ChainingValue InitialChainingValue = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Compresses one 64-byte block into the chaining value.
using BlockTransform = void (*)(ChainingValue& state, const std::uint8_t* block);

// The running state of one digest computation. MD4 and MD5 pad and count a
// message the same way and differ only in their block transform. A context
// lives on the stack for one computation: Init, any number of Updates, Final.
template <BlockTransform Transform>
struct DigestContext {
    ChainingValue state;
    std::array<std::uint32_t, 2> bitCount;  // message bits so far, modulo 2^64, low word first
    std::array<std::uint8_t, 64> buffer;    // message bytes not yet transformed, fewer than 64

    void Init();
    // The digest depends only on the concatenation of all the bytes passed,
    // not on how they were split between calls.
    void Update(const void* data, std::size_t length);
    // Pads the message, writes the digest and clears the whole context.
    void Final(Digest& digest);
};

}  // namespace zorvan
