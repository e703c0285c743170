#include "engine/detail/sha1.h"

#include <bit>

#include "base/secure_wipe.h"
#include "engine/detail/byte_order.h"

namespace zorvan {
namespace {

// The additive constant of each round of twenty steps: the square roots of
// 2, 3, 5 and 10, times 2^30.
constexpr std::uint32_t RoundConstants[4] = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6};

std::uint32_t RoundFunction(int round, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    switch (round) {
    case 0:
        return d ^ (b & (c ^ d));  // Ch: b selects c, else d
    case 2:
        return (b & c) | (d & (b | c));  // Maj
    default:
        return b ^ c ^ d;  // Parity, rounds 1 and 3
    }
}

}  // namespace

// The message schedule is kept as a window of its last 16 words, each new
// word replacing the one 16 steps older. The window is cleared after use.
void Sha1::Transform(State& state, const std::uint8_t* block) {
    std::uint32_t w[16];
    for (int j = 0; j < 16; ++j) {
        w[j] = LoadBigEndian32(block + 4 * j);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t& word = w[t & 15];
        if (t >= 16) {
            word = std::rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ word, 1);
        }
        const int round = t / 20;
        const std::uint32_t next = std::rotl(a, 5) + RoundFunction(round, b, c, d) + e + RoundConstants[round] + word;
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    SecureWipe(w, sizeof w);
}

}  // namespace zorvan
