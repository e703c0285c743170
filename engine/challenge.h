#pragma once

#include <cstdint>
#include <string>

#include "engine/otp_key.h"

namespace zorvan {

// A parsed challenge: "[otp-md4|otp-md5] SEQUENCE SEED ...".
struct ChallengeFields {
    HashAlgorithm algorithm = AlgorithmUnspecified;
    std::int32_t sequence = 0;
    std::string seed;  // byte for byte as in the text; never empty, never a space
};

enum class ComputeStatus { Ok, InvalidChallenge, KeyCrunchFailed };

// The texts the window shows for a failed computation, under ErrorCaption.
inline constexpr const char* InvalidChallengeMessage = "Invalid OTP challenge.";
inline constexpr const char* KeyCrunchFailedMessage = "Key crunch failed.";
inline constexpr const char* ErrorCaption = "Error";

struct ComputeResult {
    ComputeStatus status = ComputeStatus::InvalidChallenge;
    const char* message = "";                        // one of the texts above; empty for Ok
    HashAlgorithm algorithm = AlgorithmUnspecified;  // unset for InvalidChallenge
    std::int32_t sequence = 0;                       // unset for InvalidChallenge
    std::string seed;                                // unset for InvalidChallenge
    std::string challenge;                           // Ok only: the text for the challenge field
    bool rewritten = false;                          // Ok only: challenge has the sequence lowered by one
    std::string response;                            // Ok only: six upper-case words
};

// None of these throws, also when memory runs out.

// True when `text` (NUL-terminated) is an accepted challenge; `fields` then
// holds its parts. On false, `fields` holds nothing the caller may use:
// the text is refused, or memory for the copy of its seed cannot be had.
bool ParseChallenge(const char* text, ChallengeFields& fields) noexcept;

// "%s %d %s": the algorithm word ("otp-md4" for MD4, "otp-md5" otherwise),
// the sequence in decimal and the seed byte for byte. Empty when memory for
// the text cannot be had.
std::string FormatChallenge(HashAlgorithm algorithm, std::int32_t sequence, const std::string& seed) noexcept;

// Parses `challenge`, crunches the key from seed and `passPhrase` with the
// named algorithm (or `preferred` when it names none), rewrites the challenge
// with the sequence lowered by one when `decrement` is set, steps the key
// sequence times and encodes it as six words. A refused text is
// InvalidChallenge whatever the memory; for an accepted one, memory that
// cannot be had for any of the result's texts is KeyCrunchFailed, the
// failure of memory the key crunch reports for its own.
ComputeResult ComputeResponse(const char* challenge, const char* passPhrase, HashAlgorithm preferred,
                              bool decrement) noexcept;

}  // namespace zorvan
