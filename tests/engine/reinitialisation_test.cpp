#include "engine/reinitialisation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/allocation_watch.h"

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

OtpParameters NewParameters(const OtpChallenge& challenge, OtpAlgorithm algorithm, std::int32_t sequence,
                            std::string_view seed) {
    OtpParameters next;
    EXPECT_TRUE(MakeNewParameters(challenge, algorithm, sequence, seed, next));
    return next;
}

std::string ProblemWithNewSeed(const OtpChallenge& challenge, std::string_view seed) {
    std::string problem = "left from before";
    EXPECT_TRUE(
        WriteReinitialisationProblem(challenge, NewParameters(challenge, OtpAlgorithm::Md5, 499, seed), problem));
    return problem;
}

TEST(ReinitialisationProblem, RefusesABadOrUnchangedSeed) {
    OtpChallenge challenge;
    ASSERT_EQ(ParseOtpChallenge("otp-md5 499 KE1234 ext", challenge).problem, OtpChallengeProblem::None);
    const OtpParameters next = NewParameters(challenge, OtpAlgorithm::Sha1, 9, "");
    EXPECT_EQ(next.algorithm, OtpAlgorithm::Sha1);
    EXPECT_EQ(next.sequence, 9);
    EXPECT_EQ(next.seed, "ke1235");
    EXPECT_EQ(NewParameters(challenge, OtpAlgorithm::Sha1, 9, "New1").seed, "new1");

    EXPECT_EQ(ProblemWithNewSeed(challenge, ""), "");
    EXPECT_EQ(ProblemWithNewSeed(challenge, "Ke1234"),
              "The new seed 'ke1234' is the current one: a new sequence needs a new seed.");
    EXPECT_EQ(ProblemWithNewSeed(challenge, "ke_1"), "The new seed 'ke_1' is not 1 to 16 letters and digits.");

    // An s/key seed keeps its case, and is still the same seed in another.
    ASSERT_EQ(ParseOtpChallenge("s/key 99 Seed7 ext", challenge).problem, OtpChallengeProblem::None);
    EXPECT_NE(ProblemWithNewSeed(challenge, "seed7"), "");
}

// With seeds too long for a short-string buffer, each of the three needs the
// heap, and says in its result when the heap has nothing to give.
TEST(Reinitialisation, SaysWhenMemoryCannotBeHad) {
    const std::string longSeed(40, 'k');
    OtpChallenge challenge;
    ASSERT_EQ(ParseOtpChallenge(("otp-md5 499 " + longSeed + " ext").c_str(), challenge).problem,
              OtpChallengeProblem::None);
    OtpParameters next;
    std::string problem;
    const OtpParameters tooLong{OtpAlgorithm::Md5, 499, longSeed + "1"};
    const std::string nines(40, '9');
    const std::string successorOfNines = "1" + std::string(40, '0');

    testing::AllocationWatch watch;
    // One allocation, taken at once, also for the successor one digit longer.
    EXPECT_EQ(SuccessorSeed(nines), successorOfNines);
    EXPECT_EQ(watch.Allocations(), 1);
    watch.FailAllocation(0);
    EXPECT_EQ(SuccessorSeed(longSeed), "");
    watch.FailAllocation(0);
    EXPECT_FALSE(MakeNewParameters(challenge, OtpAlgorithm::Md5, 9, "", next));
    watch.FailAllocation(0);
    EXPECT_FALSE(MakeNewParameters(challenge, OtpAlgorithm::Md5, 9, longSeed, next));
    watch.FailAllocation(0);
    EXPECT_FALSE(WriteReinitialisationProblem(challenge, tooLong, problem));
    EXPECT_EQ(problem, "");
}

}  // namespace
}  // namespace zorvan
