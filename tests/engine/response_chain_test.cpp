#include "engine/response_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/key_crunch.h"
#include "engine/six_words.h"
#include "tests/support/allocation_watch.h"

namespace zorvan {
namespace {

OtpKey SingleComputation(OtpAlgorithm algorithm, const char* seed, const char* passPhrase, std::int32_t sequence) {
    OtpKey key{};
    EXPECT_TRUE(CrunchOtpKey(algorithm, key, seed, passPhrase));
    StepOtpKey(key, algorithm, static_cast<std::uint32_t>(sequence));
    return key;
}

struct Visit {
    std::int32_t sequence;
    OtpKey key;
    bool operator==(const Visit&) const = default;
};

// Every key handed out is what the computation of its sequence number on
// its own gives, highest first, whatever the count and wherever the chain
// starts: counts that are squares, lie beside squares or reach past 1.
TEST(ResponseChain, HandsOutTheSingleComputationsHighestFirst) {
    const char* const seed = "Ke1234";
    const char* const passPhrase = "a pass phrase";
    const struct {
        OtpAlgorithm algorithm;
        std::int32_t highest;
        std::int32_t count;
        std::int32_t lowest;
    } cases[] = {
        {OtpAlgorithm::Md5, 1, 1, 1},     {OtpAlgorithm::Md5, 1, 5, 1},     {OtpAlgorithm::Md5, 2, 2, 1},
        {OtpAlgorithm::Md5, 10, 3, 8},    {OtpAlgorithm::Md4, 10, 3, 8},    {OtpAlgorithm::Md4, 100, 1, 100},
        {OtpAlgorithm::Md4, 7, 100, 1},   {OtpAlgorithm::Md5, 123, 122, 2}, {OtpAlgorithm::Sha1, 50, 16, 35},
        {OtpAlgorithm::Sha1, 50, 17, 34}, {OtpAlgorithm::Md4, 50, 15, 36},  {OtpAlgorithm::Md5, 200, 200, 1},
        {OtpAlgorithm::Sha1, 99, 2, 98},
    };
    for (const auto& [algorithm, highest, count, lowest] : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(algorithm) << " " << highest << " " << count);
        std::vector<Visit> expected;
        for (std::int32_t sequence = highest; sequence >= lowest; --sequence) {
            expected.push_back({sequence, SingleComputation(algorithm, seed, passPhrase, sequence)});
        }

        OtpKey crunched = SingleComputation(algorithm, seed, passPhrase, 0);
        std::vector<Visit> visits;
        EXPECT_TRUE(
            WalkResponseChain(crunched, algorithm, highest, count,
                              [&](std::int32_t sequence, const OtpKey& key) { visits.push_back({sequence, key}); }));

        EXPECT_EQ(visits, expected);
        EXPECT_EQ(crunched, OtpKey{});
    }
}

// A walk tells how far its steps are every 2^20 steps and after the last,
// up to all it takes, and gives the keys it gives without being watched.
TEST(ResponseChain, TellsHowFarItsStepsAre) {
    const struct {
        std::int32_t highest;
        std::int32_t count;
        std::vector<std::uint64_t> told;  // steps done; the last is the total
    } cases[] = {
        {(1 << 20) + 5, 1, {1u << 20, (1u << 20) + 5}},
        // Stretches 8-9 and 10: 8 steps up to key 8, 2 on to key 10, 1 from 8 to 9.
        {10, 3, {8 + 2 + 1}},
        {1, 1, {1}},
    };
    for (const auto& [highest, count, told] : cases) {
        SCOPED_TRACE(::testing::Message() << highest << " " << count);
        std::vector<Visit> watched;
        std::vector<std::uint64_t> heard;
        OtpKey crunched = SingleComputation(OtpAlgorithm::Md5, "ke1234", "a pass phrase", 0);
        EXPECT_TRUE(WalkResponseChain(
            crunched, OtpAlgorithm::Md5, highest, count,
            [&](std::int32_t sequence, const OtpKey& key) { watched.push_back({sequence, key}); },
            [&](std::uint64_t done, std::uint64_t total) {
                EXPECT_EQ(total, told.back());
                heard.push_back(done);
            }));
        EXPECT_EQ(heard, told);
        std::vector<Visit> unwatched;
        crunched = SingleComputation(OtpAlgorithm::Md5, "ke1234", "a pass phrase", 0);
        EXPECT_TRUE(
            WalkResponseChain(crunched, OtpAlgorithm::Md5, highest, count,
                              [&](std::int32_t sequence, const OtpKey& key) { unwatched.push_back({sequence, key}); }));
        EXPECT_EQ(watched, unwatched);
    }
}

// The keys the walk kept let every later response be computed; none may
// stay in the memory it releases.
TEST(ResponseChain, WipesTheKeysItKept) {
    OtpKey crunched = {1, 2, 3, 4, 5, 6, 7, 8};
    int allocations = 0;
    bool releasedOnlyClearedBlocks = false;
    {
        testing::AllocationWatch watch;
        EXPECT_TRUE(WalkResponseChain(crunched, OtpAlgorithm::Md5, 1000, 1000, [](std::int32_t, const OtpKey&) {}));
        allocations = watch.Allocations();
        releasedOnlyClearedBlocks = watch.ReleasedOnlyClearedBlocks();
    }
    EXPECT_GT(allocations, 0);
    EXPECT_TRUE(releasedOnlyClearedBlocks);
}

// Memory for the kept keys, the first block or the second, that cannot be
// had: no key is handed out, and the crunched key, which would give them
// all, is wiped all the same.
TEST(ResponseChain, HandsOutNoneWhenItsMemoryCannotBeHad) {
    for (const int failing : {0, 1}) {
        SCOPED_TRACE(failing);
        OtpKey crunched = {1, 2, 3, 4, 5, 6, 7, 8};
        int visits = 0;
        bool walked = true;
        {
            testing::AllocationWatch watch;
            watch.FailAllocation(failing);
            walked = WalkResponseChain(crunched, OtpAlgorithm::Md5, 100, 100,
                                       [&](std::int32_t, const OtpKey&) { ++visits; });
        }
        EXPECT_FALSE(walked);
        EXPECT_EQ(visits, 0);
        EXPECT_EQ(crunched, OtpKey{});
    }
}

}  // namespace
}  // namespace zorvan
