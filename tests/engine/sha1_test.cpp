#include <gtest/gtest.h>

#include <string>

#include "digest_hex.h"
#include "engine/detail/key_fold.h"
#include "engine/detail/sha1.h"
#include "engine/key_crunch.h"
#include "engine/six_words.h"
#include "hex.h"
#include "tests/support/allocation_watch.h"

namespace zorvan {
namespace {

using testing::Hex;

std::string HexSha1(const std::string& message, std::size_t pieceLength) {
    return testing::HexDigest<Sha1Context>(message, pieceLength);
}

std::string HexSha1(const std::string& message) { return testing::HexDigest<Sha1Context>(message); }

// FIPS 180's examples: one block, two blocks (the 448-bit message leaves no
// room for the length), and a million bytes.
TEST(Sha1, MatchesTheStandardsExamples) {
    EXPECT_EQ(HexSha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(HexSha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    const std::string million(1000000, 'a');
    EXPECT_EQ(HexSha1(million), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(HexSha1(million, 1000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, PadsMessagesAtTheBlockBoundaries) {
    const struct {
        std::size_t length;
        const char* sha1;
    } vectors[] = {
        {0, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},   {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},  {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},  {65, "11655326c708d70319be2610e8a57d9a5b959d3b"},
        {119, "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"}, {120, "f34c1488385346a55709ba056ddd08280dd4c6d6"},
        {128, "ad5b3fdbcb526778c2839d2f151ea753995e26a0"},
    };
    for (const auto& vector : vectors) {
        EXPECT_EQ(HexSha1(std::string(vector.length, 'a')), vector.sha1) << vector.length << " bytes";
    }
}

TEST(Sha1, DependsOnlyOnTheConcatenationOfTheUpdates) {
    std::string message;
    for (int i = 0; i < 300; ++i) {
        message += static_cast<char>(i * 7 + 1);
    }
    for (std::size_t pieceLength : {1u, 3u, 55u, 63u, 64u, 65u, 127u, 301u}) {
        EXPECT_EQ(HexSha1(message, pieceLength), "f680b09b4838489fb4ef588239ca2ee76bf1ffd8")
            << pieceLength << "-byte pieces";
    }
}

// RFC 2289 Appendix C, SHA-1 rows, with the seeds in lower case.
TEST(Sha1Key, GivesTheRfc2289Keys) {
    const struct {
        const char* passPhrase;
        const char* seed;
        std::uint32_t count;
        const char* hex;
        const char* words;
    } vectors[] = {
        {"This is a test.", "test", 0, "bb9e6ae1979d8ff4", "MILT VARY MAST OK SEES WENT"},
        {"This is a test.", "test", 1, "63d936639734385b", "CART OTTO HIVE ODE VAT NUT"},
        {"This is a test.", "test", 99, "87fec7768b73ccf9", "GAFF WAIT SKID GIG SKY EYED"},
        {"AbCdEfGhIjK", "alpha1", 0, "ad85f658ebe383c9", "LEST OR HEEL SCOT ROB SUIT"},
        {"AbCdEfGhIjK", "alpha1", 1, "d07ce229b5cf119b", "RITE TAKE GELD COST TUNE RECK"},
        {"AbCdEfGhIjK", "alpha1", 99, "27bc71035aaf3dc6", "MAY STAR TIN LYON VEDA STAN"},
        {"OTP's are good", "correct", 0, "d51f3e99bf8e6f0b", "RUST WELT KICK FELL TAIL FRAU"},
        {"OTP's are good", "correct", 1, "82aeb52d943774e4", "FLIT DOSE ALSO MEW DRUM DEFY"},
        {"OTP's are good", "correct", 99, "4f296a74fe1567ec", "AURA ALOE HURL WING BERG WAIT"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(std::string(v.seed) + " " + std::to_string(v.count));
        OtpKey key;
        ASSERT_TRUE(CrunchOtpKey(OtpAlgorithm::Sha1, key, v.seed, v.passPhrase));
        StepOtpKey(key, OtpAlgorithm::Sha1, v.count);
        EXPECT_EQ(Hex(key), v.hex);
        char words[30];
        EXPECT_STREQ(EncodeSixWords(words, key), v.words);
    }
}

OtpKey FoldedSha1(const std::string& message) {
    Sha1Context context;
    context.Init();
    context.Update(message.data(), message.size());
    Digest160 digest;
    context.Final(digest);
    return FoldSha1Digest(digest);
}

// As with the other digests: seed first, nothing between, bit 7 cleared and
// the length kept, here across more than one block.
TEST(Sha1Key, CrunchesTheJoinedTextWithHighBitsCleared) {
    const std::string seed = "\xe9t\x80" + std::string(100, '\xc1');
    OtpKey key;
    ASSERT_TRUE(CrunchOtpKey(OtpAlgorithm::Sha1, key, seed.c_str(), "x\xff"));
    EXPECT_EQ(key, FoldedSha1(std::string("it\0", 3) + std::string(100, 'A') + "x\x7f"));

    ASSERT_TRUE(CrunchOtpKey(OtpAlgorithm::Sha1, key, "", ""));
    EXPECT_EQ(key, FoldedSha1(""));
}

// The crunch joins seed and pass phrase in one allocation, cleared before it
// is released, as with the other digests; the steps take none.
TEST(Sha1Key, CrunchesInOneClearedAllocationAndStepsInNone) {
    OtpKey key{};
    testing::AllocationWatch watch;
    ASSERT_TRUE(CrunchOtpKey(OtpAlgorithm::Sha1, key, "ke1234", "my secret pass phrase"));
    EXPECT_EQ(watch.Allocations(), 1);
    EXPECT_TRUE(watch.ReleasedOnlyClearedBlocks());
    StepOtpKey(key, OtpAlgorithm::Sha1, 3);
    EXPECT_EQ(watch.Allocations(), 1);
}

}  // namespace
}  // namespace zorvan
