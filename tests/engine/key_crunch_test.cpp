#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/detail/key_fold.h"
#include "engine/detail/md4.h"
#include "engine/detail/md5.h"
#include "engine/key_crunch.h"
#include "hex.h"
#include "tests/support/allocation_watch.h"

namespace zorvan {
namespace {

using testing::AllocationWatch;
using testing::Hex;

// The fold of the digest of `length` bytes, through the generic context.
OtpKey FoldedDigest(HashAlgorithm algorithm, const void* message, std::size_t length) {
    Digest128 digest;
    if (algorithm == MD4) {
        Md4Context context;
        context.Init();
        context.Update(message, length);
        context.Final(digest);
    } else {
        Md5Context context;
        context.Init();
        context.Update(message, length);
        context.Final(digest);
    }
    return FoldDigest(digest);
}

OtpKey Crunch(HashAlgorithm algorithm, const char* seed, const char* passPhrase) {
    OtpKey key{};
    EXPECT_EQ(CrunchKey(algorithm, key, seed, passPhrase), 0);
    return key;
}

TEST(StripHighBits, ClearsBitSevenUpToTheOriginalTerminator) {
    // 0x80 turns into NUL and must not end the walk; the byte after the
    // original terminator is not touched.
    char text[] = "\xe9t\x80\xffz\0\xc1";
    StripHighBits(text);
    EXPECT_EQ(std::string(text, sizeof text), std::string("it\0\x7fz\0\xc1\0", 8));
}

// Empty seed and pass phrase: the fold of the digest of the empty message,
// whose bytes the RFC test suites give.
TEST(CrunchKey, FoldsTheDigestOfSeedAndPassPhraseJoined) {
    EXPECT_EQ(Hex(Crunch(MD5, "", "")), "3d9d854163f8f07a");
    EXPECT_EQ(Hex(Crunch(MD4, "", "")), "86ea963731aa60f1");

    // The seed comes first and nothing separates the two.
    EXPECT_EQ(Crunch(MD5, "ab", "cd"), FoldedDigest(MD5, "abcd", 4));
    EXPECT_EQ(Crunch(MD5, "abc", "d"), Crunch(MD5, "", "abcd"));
    EXPECT_EQ(Crunch(MD4, "seed", ""), FoldedDigest(MD4, "seed", 4));

    // No case folding of the seed.
    EXPECT_NE(Crunch(MD5, "TeSt", "This is a test."), Crunch(MD5, "test", "This is a test."));
}

TEST(CrunchKey, DigestsHighBytesWithBitSevenClearedAndKeepsTheLength) {
    // 0xE9 is digested as 0x69 ('i'), 0x80 as a NUL that still counts.
    EXPECT_EQ(Crunch(MD5, "\xe9t\x80", "x\xc1"), FoldedDigest(MD5, "it\0xA", 5));
    EXPECT_EQ(Crunch(MD4, "\xe9t\x80", "x\xc1"), FoldedDigest(MD4, "it\0xA", 5));
}

TEST(CrunchKey, SelectsMd5ForEveryAlgorithmButMd4) {
    const OtpKey md5 = FoldedDigest(MD5, "seedphrase", 10);
    for (HashAlgorithm algorithm : {MD5, AlgorithmUnspecified, HashAlgorithm(0), HashAlgorithm(3), HashAlgorithm(99)}) {
        EXPECT_EQ(Crunch(algorithm, "seed", "phrase"), md5) << algorithm;
    }
    EXPECT_EQ(Crunch(MD4, "seed", "phrase"), FoldedDigest(MD4, "seedphrase", 10));
}

TEST(CrunchKey, LeavesTheKeyAsItWasWhenNoMemoryCanBeHad) {
    OtpKey key = {1, 2, 3, 4, 5, 6, 7, 8};
    AllocationWatch watch;
    watch.FailAllocation(0);
    EXPECT_EQ(CrunchKey(MD5, key, "seed", "pass phrase"), -1);
    EXPECT_EQ(key, (OtpKey{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The joined text holds the pass phrase; it is cleared before it is freed.
TEST(CrunchKey, ClearsItsOneAllocationBeforeReleasingIt) {
    OtpKey key{};
    AllocationWatch watch;
    EXPECT_EQ(CrunchKey(MD4, key, "ke1234", "my secret pass phrase"), 0);
    EXPECT_EQ(watch.Allocations(), 1);
    EXPECT_TRUE(watch.ReleasedOnlyClearedBlocks());
}

// The fast step must give exactly what the generic digest of the key's 8
// bytes gives, for any key and with no heap use.
TEST(StepKey, EqualsTheFoldedDigestOfTheEightKeyBytes) {
    std::mt19937_64 generator(20261218);
    for (HashAlgorithm algorithm : {MD4, MD5, HashAlgorithm(0)}) {
        for (int i = 0; i < 20000; ++i) {
            OtpKey key;
            const std::uint64_t bits = i == 0 ? 0 : i == 1 ? ~std::uint64_t{0} : generator();
            std::memcpy(key.data(), &bits, key.size());
            const OtpKey expected = FoldedDigest(algorithm, key.data(), key.size());
            AllocationWatch watch;
            StepKey(key, algorithm);
            EXPECT_EQ(watch.Allocations(), 0);
            EXPECT_EQ(key, expected) << "algorithm " << algorithm << ", key " << i;
        }
    }
}

// A chain of steps in one call gives what the generic digest gives applied
// step by step, from no step at all to a long chain; a value outside the
// enumeration selects MD5.
TEST(StepKeyRepeatedly, EqualsTheFoldedDigestAppliedCountTimes) {
    const struct {
        HashAlgorithm algorithm;
        HashAlgorithm digest;
    } cases[] = {{MD4, MD4}, {MD5, MD5}, {HashAlgorithm(0), MD5}, {AlgorithmUnspecified, MD5}};
    const OtpKey first = {0x9e, 0x87, 0x61, 0x34, 0xd9, 0x04, 0x99, 0xdd};
    const std::uint32_t counts[] = {0, 1, 2, 3, 1000, 25000};
    for (const auto& c : cases) {
        OtpKey expected = first;
        std::uint32_t stepped = 0;
        for (std::uint32_t count : counts) {
            for (; stepped < count; ++stepped) {
                expected = FoldedDigest(c.digest, expected.data(), expected.size());
            }
            OtpKey key = first;
            AllocationWatch watch;
            StepKeyRepeatedly(key, c.algorithm, count);
            EXPECT_EQ(watch.Allocations(), 0);
            EXPECT_EQ(key, expected) << "algorithm " << c.algorithm << ", " << count << " steps";
        }
    }
}

}  // namespace
}  // namespace zorvan
