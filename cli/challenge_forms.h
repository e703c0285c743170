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
    std::string seed;   // in lower case but for an "s/key" challenge
    bool sKey = false;  // the challenge began with "s/key"
};

// Reads every challenge the calculator accepts, by the same rules, and also
// those whose algorithm word is "otp-sha1" (SHA-1) or "s/key" (MD4, the word
// of RFC 1760 hosts), letter case ignored. The seed's letters A to Z are
// lowered but in an "s/key" challenge, where the seed stays as given. False
// when the text is refused.
bool ParseCliChallenge(const std::string& text, CliChallenge& challenge);

// "WORD SEQUENCE SEED" with the seed of `challenge`, the word "s/key" when
// the challenge began with it, so that the seed keeps its case when the text
// is read again, or else the canonical word of `digest`.
std::string FormatCliChallenge(const CliChallenge& challenge, OtpDigest digest, std::int32_t sequence);

}  // namespace zorvan::cli
