#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/secure_wipe.h"
#include "engine/detail/byte_order.h"
#include "engine/detail/chaining_value.h"
#include "engine/otp_key.h"

namespace zorvan {

// The rounds of MD4 and MD5 ask a block for its message words by their
// compile-time index, block.Word<J>(), so that one definition of the rounds
// serves both a block read from memory and the constant-laden padded block of
// an 8-byte key.

// A 64-byte block decoded into its 16 words.
struct DecodedBlock {
    std::uint32_t words[16];

    explicit DecodedBlock(const std::uint8_t* block) {
        for (int j = 0; j < 16; ++j) {
            words[j] = LoadLittleEndian32(block + 4 * j);
        }
    }

    template <int J>
    std::uint32_t Word() const {
        return words[J];
    }
};

// The single padded block of an 8-byte message: the key's two words, then the
// pad byte 0x80, zero words, and the bit count 64 as the last two words. Only
// words 0 and 1 vary; the others are constants, so the compiler adds them into
// the step constants and drops the additions of zero words altogether.
struct KeyBlock {
    std::uint32_t word0;
    std::uint32_t word1;

    KeyBlock(std::uint32_t low, std::uint32_t high) : word0(low), word1(high) {}
    explicit KeyBlock(const OtpKey& key)
        : KeyBlock(LoadLittleEndian32(key.data()), LoadLittleEndian32(key.data() + 4)) {}

    void Store(OtpKey& key) const {
        StoreLittleEndian32(word0, key.data());
        StoreLittleEndian32(word1, key.data() + 4);
    }

    template <int J>
    std::uint32_t Word() const {
        if constexpr (J == 0) {
            return word0;
        } else if constexpr (J == 1) {
            return word1;
        } else if constexpr (J == 2) {
            return 0x80;
        } else if constexpr (J == 14) {
            return 8 * 8;
        } else {
            return 0;
        }
    }
};

// Makes the compiler take `value` as it stands, so that it cannot merge the
// additions made before this point with those made after it. The steps add
// their early operands (the word being updated, the constant, the message
// word) first, and the round function, which waits on the word just computed,
// last; merged into one three-operand lea, that last addition costs an extra
// cycle of latency on some processors, on every step.
inline void KeepAdditionApart(std::uint32_t& value) {
#if defined(__GNUC__)
    asm("" : "+r"(value));
#endif
}

// The words step `step` works on. They take turns: step 0 updates A from B,
// C and D, step 1 updates D from A, B and C, step 2 updates C, step 3 updates
// B, and step 4 updates A again.
struct StepWords {
    int a, b, c, d;

    constexpr explicit StepWords(int step)
        : a((64 - step) % 4), b((65 - step) % 4), c((66 - step) % 4), d((67 - step) % 4) {}
};

// A step's first additions: the word it updates, its constant and its message
// word J, none of which waits on the word the step before computed.
template <int J, typename Block>
inline std::uint32_t EarlySum(std::uint32_t word, std::uint32_t constant, const Block& block) {
    std::uint32_t sum = word + (constant + block.template Word<J>());
    KeepAdditionApart(sum);
    return sum;
}

// One block through the steps of a digest. `Rounds` names the digest:
// Rounds::Steps steps, Rounds::Step<I>(v, block) the step I.
template <typename Rounds, typename Block>
inline void RunSteps(ChainingValue& v, const Block& block) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (Rounds::template Step<I>(v, block), ...);
    }(std::make_index_sequence<Rounds::Steps>());
}

// One block through the steps of a digest, then the feed-forward.
template <typename Rounds, typename Block>
inline ChainingValue Compress(const ChainingValue& state, const Block& block) {
    ChainingValue v = state;
    RunSteps<Rounds>(v, block);
    for (std::size_t i = 0; i < 4; ++i) {
        v[i] += state[i];
    }
    return v;
}

// The one-way step on the key's two words: the compression of their padded
// block from the initial value, then the feed-forward and the fold, A ^ C and
// B ^ D. Written word by word, so that the words stay in the registers the
// steps left them in, where the loop of Compress would be turned into vector
// code and move the four words out and back on every step.
template <typename Rounds>
inline KeyBlock StepKeyBlock(const KeyBlock& key) {
    ChainingValue v = InitialChainingValue;
    RunSteps<Rounds>(v, key);
    return KeyBlock((v[0] + InitialChainingValue[0]) ^ (v[2] + InitialChainingValue[2]),
                    (v[1] + InitialChainingValue[1]) ^ (v[3] + InitialChainingValue[3]));
}

// The block transform over 64 bytes in memory. The decoded copy of the
// message words is cleared before it goes out of scope.
template <typename Rounds>
inline void TransformBlock(ChainingValue& state, const std::uint8_t* block) {
    DecodedBlock words(block);
    state = Compress<Rounds>(state, words);
    SecureWipe(&words, sizeof words);
}

}  // namespace zorvan
