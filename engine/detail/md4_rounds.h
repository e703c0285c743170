#pragma once

#include <bit>
#include <cstdint>

#include "engine/detail/block_compress.h"

namespace zorvan::md4_rounds {

// The additive constant of each round: none, sqrt(2) and sqrt(3), times 2^30.
constexpr std::uint32_t RoundConstants[3] = {0x00000000, 0x5a827999, 0x6ed9eba1};

// Left rotations, four per round, used in turn.
constexpr int Shifts[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};

// The order in which round 3 adds the message words: bit-reversed.
constexpr int ThirdRoundOrder[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

// The message word that step `step` adds: in order in round 1, by columns of
// four in round 2, in bit-reversed order in round 3.
constexpr int MessageIndex(int step) {
    const int j = step % 16;
    switch (step / 16) {
    case 0:
        return j;
    case 1:
        return (j % 4) * 4 + j / 4;
    default:
        return ThirdRoundOrder[j];
    }
}

// The steps of the MD4 compression function, as Compress runs them.
struct Md4Rounds {
    static constexpr int Steps = 48;

    // Step I of the 48.
    template <int I, typename Block>
    static void Step(ChainingValue& v, const Block& block) {
        constexpr StepWords Words(I);
        constexpr int Round = I / 16;
        std::uint32_t sum = EarlySum<MessageIndex(I)>(v[Words.a], RoundConstants[Round], block);
        const std::uint32_t b = v[Words.b], c = v[Words.c], d = v[Words.d];
        if constexpr (Round == 0) {
            sum += d ^ (b & (c ^ d));  // F: b selects c, else d
        } else if constexpr (Round == 1) {
            // G, the majority: c where c and d agree, else b. The two halves
            // share no bit, so the one that waits on b can be added last.
            sum += c & d;
            sum += b & (c ^ d);
        } else {
            sum += b ^ (c ^ d);  // H: parity
        }
        v[Words.a] = std::rotl(sum, Shifts[Round][I % 4]);
    }
};

}  // namespace zorvan::md4_rounds
