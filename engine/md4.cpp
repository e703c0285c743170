#include "engine/md4.h"

#include <bit>

#include "engine/block_compress.h"

namespace zorvan {
namespace {

// The additive constant of each round: none, sqrt(2) and sqrt(3), times 2^30.
constexpr std::uint32_t kRoundConstants[3] = {0x00000000, 0x5a827999, 0x6ed9eba1};

// Left rotations, four per round, used in turn.
constexpr int kShifts[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};

// The message word that step `step` adds: in order in round 1, by columns of
// four in round 2, in bit-reversed order in round 3.
constexpr int kThirdRoundOrder[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

constexpr int MessageIndex(int step) {
    const int j = step % 16;
    switch (step / 16) {
        case 0: return j;
        case 1: return (j % 4) * 4 + j / 4;
        default: return kThirdRoundOrder[j];
    }
}

// The steps of the MD4 compression function, as Compress runs them.
struct Md4Rounds {
    static constexpr int kSteps = 48;

    // Step I of the 48. The words take turns: step 0 updates A from B, C and D,
    // step 1 updates D from A, B and C, step 2 updates C, step 3 updates B.
    template <int I, typename Block>
    static void Step(ChainingValue& v, const Block& block) {
        constexpr int a = (64 - I) % 4, b = (65 - I) % 4, c = (66 - I) % 4, d = (67 - I) % 4;
        constexpr int round = I / 16;
        std::uint32_t sum = v[a] + (kRoundConstants[round] + block.template Word<MessageIndex(I)>());
        if constexpr (round == 0) {
            sum += v[d] ^ (v[b] & (v[c] ^ v[d]));  // F: b selects c, else d
        } else if constexpr (round == 1) {
            sum += (v[b] & (v[c] | v[d])) | (v[c] & v[d]);  // G: majority
        } else {
            sum += v[b] ^ (v[c] ^ v[d]);  // H: parity
        }
        v[a] = std::rotl(sum, kShifts[round][I % 4]);
    }
};

}  // namespace

void Md4Transform(ChainingValue& state, const std::uint8_t* block) {
    TransformBlock<Md4Rounds>(state, block);
}

ChainingValue Md4KeyDigest(const OtpKey& key) {
    return Compress<Md4Rounds>(InitialChainingValue, KeyBlock(key));
}

}  // namespace zorvan
