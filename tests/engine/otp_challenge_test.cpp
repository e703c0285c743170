#include "engine/otp_challenge.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvan {
namespace {

// The terminal program takes a sequence number only as a host prints one;
// the token it refuses is named, so that the message can show it.
TEST(ParseOtpChallenge, TakesOnlyAPlainDecimalFromOneToTheLargestSequenceNumber) {
    const struct {
        const char* text;
        OtpChallengeProblem problem;
        std::int32_t sequence;  // when read
        const char* token;      // the token refused
    } cases[] = {
        {"otp-md5 1 ke1234", OtpChallengeProblem::None, 1, ""},
        {"otp-md5 2147483647 ke1234", OtpChallengeProblem::None, 2147483647, ""},
        {"0099 ke1234", OtpChallengeProblem::None, 99, ""},
        {"otp-md5 2147483648 ke1234", OtpChallengeProblem::NotASequenceNumber, 0, "2147483648"},
        {"otp-md5 4294967297 ke1234", OtpChallengeProblem::NotASequenceNumber, 0, "4294967297"},
        {"otp-md5 12abc ke1234", OtpChallengeProblem::NotASequenceNumber, 0, "12abc"},
        {"otp-md5 \t99 ke1234", OtpChallengeProblem::NotASequenceNumber, 0, "\t99"},
        {"otp-md5 0 ke1234", OtpChallengeProblem::SequenceNumberZero, 0, ""},
        {"otp-sha256 99 ke1234", OtpChallengeProblem::UnsupportedAlgorithm, 0, "otp-sha256"},
        {"otp- 99 ke1234", OtpChallengeProblem::NotASequenceNumber, 0, "otp-"},
        {"otp-md5 99", OtpChallengeProblem::NoSeed, 0, ""},
        {" ", OtpChallengeProblem::NoSequenceNumber, 0, ""},
    };
    for (const auto& [text, problem, sequence, token] : cases) {
        SCOPED_TRACE(text);
        OtpChallenge challenge;
        const OtpChallengeReading reading = ParseOtpChallenge(text, challenge);
        EXPECT_EQ(reading.problem, problem);
        EXPECT_EQ(reading.token, token);
        if (problem == OtpChallengeProblem::None) {
            EXPECT_EQ(challenge.sequence, sequence);
        }
    }
}

}  // namespace
}  // namespace zorvan
