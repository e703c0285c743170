#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/otp_algorithm.h"

namespace zorvan {

// A challenge as the terminal program reads it.
struct OtpChallenge {
    std::optional<OtpAlgorithm> algorithm;  // none when the challenge names none
    std::int32_t sequence = 0;
    std::string seed;       // in lower case, but for an "s/key" challenge
    bool sKey = false;      // the challenge began with RFC 1760's "s/key"
    bool extended = false;  // "ext" follows the seed: the host takes RFC 2243's extended responses
};

// Why an extended response is not sent for a challenge that is not marked
// "ext": RFC 2243 has a generator send one to a host that says it takes it.
inline constexpr const char* NotExtendedMessage =
    "The challenge does not end in \"ext\": the host takes no extended responses.";

// Why a challenge text is refused, or None.
enum class OtpChallengeProblem {
    None,
    NoSequenceNumber,
    NotASequenceNumber,    // the token is no plain decimal from 1 to 2147483647
    SequenceNumberZero,    // the sequence is used up
    UnsupportedAlgorithm,  // the first token is an "otp-" word for a digest not read here
    NoSeed,
    OutOfMemory,  // for the seed's copy
};

struct OtpChallengeReading {
    OtpChallengeProblem problem = OtpChallengeProblem::None;
    std::string_view token;  // the token refused, a view of the text; empty for the other problems
};

// A sequence number as a host prints it: digits alone, of a value up to
// 2147483647; 0 included, so that a used-up sequence can be told apart.
// None for anything else, the empty text included.
std::optional<std::int32_t> ReadPlainSequenceNumber(std::string_view token) noexcept;

// Reads challenges as a host prints them: "[WORD] SEQUENCE SEED", tokens
// separated by spaces as the calculator separates them, WORD being
// "otp-md4", "otp-md5", "otp-sha1" or "s/key" (MD4, the word of RFC 1760
// hosts), letter case ignored. Where the calculator reads the sequence
// number as C's strtol would, wrapping, this takes only a plain decimal from
// 1 to 2147483647, the numbers a host prints, and says why it refuses a
// text. RFC 2289 has a generator hash the seed in lower case, so that a host
// that prints "KE1234" and one that prints "ke1234" agree: the seed's
// letters A to Z are lowered, but in an "s/key" challenge, since RFC 1760
// gives no such rule. The token after the seed is "ext", or "ext," and the
// extensions the host lists, when the host takes extended responses.
OtpChallengeReading ParseOtpChallenge(const char* text, OtpChallenge& challenge) noexcept;

// The challenge `challenge` with the sequence number `sequence`: "s/key" when
// it began with that word, so that the seed keeps its case when the text is
// read again, or else the word of `algorithm`, then the sequence number and
// the seed. Empty when memory for the text cannot be had.
std::string FormatOtpChallenge(const OtpChallenge& challenge, OtpAlgorithm algorithm, std::int32_t sequence) noexcept;

}  // namespace zorvan
