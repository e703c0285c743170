/*
 * Checks WalkResponseChain against a second route to the same responses. Each case crunches the
 * seed and pass phrase into one key and walks the chain from it, then computes every sequence
 * number afresh from the pass phrase and compares the two as six words.
 */
#include "cli/response_chain.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/challenge.h"
#include "engine/key_crunch.h"
#include "engine/six_words.h"

namespace zorvan::cli {
namespace {

std::string Words(const OtpKey& key) {
    // Room for six words of up to four letters, five spaces and the final NUL: 24 + 5 + 1.
    char words[30];
    return EncodeSixWords(words, key);
}

// Every key of the chain encodes what ComputeResponse gives for its sequence
// number on its own, whatever the count and wherever the chain starts.
TEST(ResponseChain, EachKeyMatchesTheSingleComputation) {
    const char* const seed = "Ke1234";
    const char* const passPhrase = "a pass phrase";
    const struct {
        HashAlgorithm algorithm;
        std::int32_t highest;
        std::int32_t count;
        // The larger of 1 and highest - count + 1: 10 and 3 give 8, 7 and 100 give 1.
        std::int32_t lowest;
    } cases[] = {
        {MD5, 1, 1, 1},  {MD5, 1, 5, 1},     {MD5, 2, 2, 1},   {MD5, 10, 3, 8},
        {MD4, 10, 3, 8}, {MD4, 100, 1, 100}, {MD4, 7, 100, 1}, {MD5, 123, 122, 2},
    };
    for (const auto& [algorithm, highest, count, lowest] : cases) {
        SCOPED_TRACE(::testing::Message() << algorithm << " " << highest << " " << count);
        OtpKey crunched{};
        ASSERT_EQ(CrunchKey(algorithm, crunched, seed, passPhrase), 0);

        const ResponseChain chain = WalkResponseChain(crunched, algorithm, highest, count);

        EXPECT_EQ(chain.lowest, lowest);
        // Without this check an empty chain would pass, since the loop runs over the keys that are
        // there.
        ASSERT_EQ(chain.keys.size(), static_cast<std::size_t>(highest - lowest + 1));
        for (std::size_t i = 0; i < chain.keys.size(); ++i) {
            const std::int32_t sequence = chain.lowest + static_cast<std::int32_t>(i);
            const std::string challenge = FormatChallenge(algorithm, sequence, seed);
            const ComputeResult single = ComputeResponse(challenge.c_str(), passPhrase, algorithm, false);
            ASSERT_EQ(single.status, ComputeStatus::Ok);
            EXPECT_EQ(Words(chain.keys[i]), single.response) << "sequence " << sequence;
        }
    }
}

}  // namespace
}  // namespace zorvan::cli
