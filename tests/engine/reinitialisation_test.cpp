#include "engine/reinitialisation.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvan {
namespace {

TEST(SuccessorSeed, RaisesTheTrailingNumberByOne) {
    const struct {
        const char* seed;
        const char* next;
    } cases[] = {
        {"ke1234", "ke1235"}, {"ke0099", "ke0100"}, {"ke99", "ke100"}, {"9", "10"},
        {"ke", "ke1"},        {"KE1234", "ke1235"}, {"a1b", "a1b1"},   {"ke-9", "ke-10"},
    };
    for (const auto& [seed, next] : cases) {
        EXPECT_EQ(SuccessorSeed(seed), next) << seed;
    }
}

TEST(IsRfc2289Seed, TakesOneToSixteenLettersAndDigits) {
    for (const char* seed : {"a", "ke1235", "KE1235", "0123456789abcdef"}) {
        EXPECT_TRUE(IsRfc2289Seed(seed)) << seed;
    }
    for (const char* seed : {"", "0123456789abcdefg", "ke 1", "ke-1", "ke.1", "k\xc3\xa9"}) {
        EXPECT_FALSE(IsRfc2289Seed(seed)) << seed;
    }
}

TEST(ReinitialisationProblem, RefusesABadOrUnchangedSeed) {
    OtpChallenge challenge;
    ASSERT_EQ(ParseOtpChallenge("otp-md5 499 KE1234 ext", challenge).problem, OtpChallengeProblem::None);
    EXPECT_EQ(NewParameters(challenge, OtpAlgorithm::Sha1, 9, "").seed, "ke1235");
    EXPECT_EQ(NewParameters(challenge, OtpAlgorithm::Sha1, 9, "New1").seed, "new1");

    EXPECT_EQ(ReinitialisationProblem(challenge, NewParameters(challenge, OtpAlgorithm::Md5, 499, "")), "");
    EXPECT_NE(ReinitialisationProblem(challenge, NewParameters(challenge, OtpAlgorithm::Md5, 499, "Ke1234")), "");
    EXPECT_NE(ReinitialisationProblem(challenge, NewParameters(challenge, OtpAlgorithm::Md5, 499, "ke_1")), "");

    // An s/key seed keeps its case, and is still the same seed in another.
    ASSERT_EQ(ParseOtpChallenge("s/key 99 Seed7 ext", challenge).problem, OtpChallengeProblem::None);
    EXPECT_NE(ReinitialisationProblem(challenge, NewParameters(challenge, OtpAlgorithm::Md4, 499, "seed7")), "");
}

}  // namespace
}  // namespace zorvan
