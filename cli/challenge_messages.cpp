/*
 * Turns the reading of a refused challenge into the sentence shown to the user, quoting the token
 * where the refusal is about one word of the challenge.
 */
#include "cli/challenge_messages.h"

#include "engine/challenge.h"
#include "engine/otp_challenge.h"

namespace zorvan::cli {

std::string ChallengeRefusal(const OtpChallengeReading& reading) {
    const std::string token(reading.token);
    const std::string invalid = std::string(InvalidChallengeMessage) + " ";
    switch (reading.problem) {
    // Leaves the switch for the empty text below, so a caller tests for None first, as Compute
    // does.
    case OtpChallengeProblem::None:
        break;
    case OtpChallengeProblem::NoSequenceNumber:
        return invalid + "It has no sequence number.";
    case OtpChallengeProblem::NotASequenceNumber:
        return invalid + "'" + token + "' is not a sequence number: a plain decimal from 1 to 2147483647 is needed.";
    case OtpChallengeProblem::SequenceNumberZero:
        return invalid + "Its sequence number is 0: the sequence is used up.";
    case OtpChallengeProblem::UnsupportedAlgorithm:
        return invalid + "The algorithm '" + token + "' is not supported: otp-md4, otp-md5, otp-sha1 and s/key are.";
    case OtpChallengeProblem::NoSeed:
        return invalid + "It has no seed.";
    // Leaves out the "invalid" prefix, since a lack of memory says nothing against the challenge.
    case OtpChallengeProblem::OutOfMemory:
        return "Out of memory.";
    }
    return "";
}

}  // namespace zorvan::cli
