#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/otp_algorithm.h"
#include "engine/otp_challenge.h"

namespace zorvan {

// The parameters of the sequence a re-initialisation starts (RFC 2243).
struct OtpParameters {
    OtpAlgorithm algorithm = OtpAlgorithm::Md5;
    std::int32_t sequence = 0;
    std::string seed;
};

// RFC 2289's least length of a pass phrase, which a new one must have.
inline constexpr std::size_t ShortestNewPassPhrase = 10;

// Whether `seed` is a seed by RFC 2289's rule: 1 to 16 letters and digits.
bool IsRfc2289Seed(std::string_view seed);

// The seed after `seed`: its trailing decimal number plus one, as wide as it
// was or one digit wider ("ke1234" to "ke1235", "ke0099" to "ke0100", "ke99"
// to "ke100"), or `seed` and the digit 1 when it ends in none ("ke" to
// "ke1"). The letters are lowered, as RFC 2289 has every seed used. Empty,
// which a successor never is, when memory for it cannot be had.
std::string SuccessorSeed(std::string_view seed) noexcept;

// Makes `next` the new parameters of a re-initialisation of `challenge`:
// `algorithm`, `sequence`, and `seed` in lower case, as RFC 2289 has every
// seed used, or the challenge seed's successor when `seed` is empty. False,
// and `next` of no use, when memory for the new seed cannot be had.
[[nodiscard]] bool MakeNewParameters(const OtpChallenge& challenge, OtpAlgorithm algorithm, std::int32_t sequence,
                                     std::string_view seed, OtpParameters& next) noexcept;

// Makes `problem` say why a re-initialisation of `challenge` to `next` must
// not be sent, or empties it when it may: the new seed is no RFC 2289 seed,
// or it is the current one (in any letter case), which RFC 2289 refuses with
// the same pass phrase since the new sequence would repeat the old one's
// keys. False, and `problem` empty, when memory for the text cannot be had.
[[nodiscard]] bool WriteReinitialisationProblem(const OtpChallenge& challenge, const OtpParameters& next,
                                                std::string& problem) noexcept;

}  // namespace zorvan
