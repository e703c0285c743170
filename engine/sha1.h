#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorvan {

// A 160-bit SHA-1 digest: the five state words, H0 first, each most
// significant byte first.
using Sha1Digest = std::array<std::uint8_t, 20>;

// SHA-1, FIPS 180-4. A context lives on the stack for one computation: Init,
// any number of Updates, Final.
struct Sha1Context {
    std::array<std::uint32_t, 5> state;
    std::uint64_t byteCount;              // message bytes so far
    std::array<std::uint8_t, 64> buffer;  // message bytes not yet transformed, fewer than 64

    void Init();
    // The digest depends only on the concatenation of all the bytes passed,
    // not on how they were split between calls.
    void Update(const void* data, std::size_t length);
    // Pads the message, writes the digest and clears the whole context.
    void Final(Sha1Digest& digest);
};

}  // namespace zorvan
