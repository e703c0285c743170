#pragma once

#include <string>

namespace zorvan {
struct OtpChallengeReading;
}

namespace zorvan::cli {

// What zorvan-cli says of a challenge it refuses: the calculator's
// "Invalid OTP challenge." and, after it, why.
std::string ChallengeRefusal(const OtpChallengeReading& reading);

// Said of a challenge whose seed RFC 2289 does not allow. Hosts do print
// such seeds, so the response is computed all the same.
inline constexpr const char* UnusualSeedWarning =
    "the seed is not 1 to 16 letters and digits, as RFC 2289 has seeds; the response is for the seed as the host "
    "gave it.";

}  // namespace zorvan::cli
