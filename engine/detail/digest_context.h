#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorvan {

// The digests' outputs: 128 bits of MD4 or MD5, 160 bits of SHA-1.
using Digest128 = std::array<std::uint8_t, 16>;
using Digest160 = std::array<std::uint8_t, 20>;

// MD4 and MD5 read and write their words least significant byte first,
// SHA-1 most significant byte first.
enum class WordOrder { LittleEndian, BigEndian };

// The running state of one digest computation. MD4, MD5 and SHA-1 buffer,
// count and pad a message the same way and differ in their block transform,
// their state's size and initial value, and their byte order. `Hash` gives
// these as Hash::State (an array of 32-bit words), Hash::InitialState,
// Hash::Order and Hash::Transform(state, block). A context lives on the stack
// for one computation: Init, any number of Updates, Final.
template <typename Hash>
struct DigestContext {
    using State = typename Hash::State;
    using Output = std::array<std::uint8_t, 4 * std::tuple_size_v<State>>;

    State state;
    std::array<std::uint32_t, 2> bitCount;  // message bits so far, modulo 2^64, low word first
    std::array<std::uint8_t, 64> buffer;    // message bytes not yet transformed, fewer than 64

    void Init();
    // The digest depends only on the concatenation of all the bytes passed,
    // not on how they were split between calls.
    void Update(const void* data, std::size_t length);
    // Pads the message, writes the digest and clears the whole context.
    void Final(Output& digest);
};

}  // namespace zorvan
