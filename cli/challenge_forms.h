#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/otp_digest.h"

namespace zorvan::cli {

// A challenge as the command line reads it.
struct CliChallenge {
    std::optional<OtpDigest> digest;  // none when the challenge names no algorithm
    std::int32_t sequence = 0;
    std::string seed;
};

// Reads every challenge the calculator accepts, by the same rules, and also
// those whose algorithm word is "otp-sha1" (SHA-1) or "s/key" (MD4, the word
// of RFC 1760 hosts), letter case ignored. False when the text is refused.
bool ParseCliChallenge(const std::string& text, CliChallenge& challenge);

// "WORD SEQUENCE SEED", the canonical word of `digest` first.
std::string FormatCliChallenge(OtpDigest digest, std::int32_t sequence, const std::string& seed);

}  // namespace zorvan::cli
