#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// Reads every challenge the calculator accepts, by the same rules, and also
// those whose algorithm word is "otp-sha1" (SHA-1) or "s/key" (MD4, the word
// of RFC 1760 hosts), letter case ignored. RFC 2289 has a generator hash the
// seed in lower case, so that a host that prints "KE1234" and one that prints
// "ke1234" agree: the seed's letters A to Z are lowered, but in an "s/key"
// challenge, since RFC 1760 gives no such rule. The token after the seed is
// "ext", or "ext," and the extensions the host lists, when the host takes
// extended responses. False when the text is refused or memory for the seed
// cannot be had.
bool ParseOtpChallenge(const char* text, OtpChallenge& challenge) noexcept;

// The challenge `challenge` with the sequence number `sequence`: "s/key" when
// it began with that word, so that the seed keeps its case when the text is
// read again, or else the word of `algorithm`, then the sequence number and
// the seed. Empty when memory for the text cannot be had.
std::string FormatOtpChallenge(const OtpChallenge& challenge, OtpAlgorithm algorithm, std::int32_t sequence) noexcept;

}  // namespace zorvan
