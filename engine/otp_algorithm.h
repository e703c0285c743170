#pragma once

#include <string_view>

#include "engine/otp_key.h"

namespace zorvan {

// The digest an RFC 2289 challenge names: the calculator's two, and SHA-1,
// which the terminal program alone offers.
enum class OtpAlgorithm { Md4, Md5, Sha1 };

// The word that names `algorithm` in a challenge, always written in lower
// case: "otp-md4", "otp-md5" or "otp-sha1".
constexpr std::string_view AlgorithmWord(OtpAlgorithm algorithm) {
    switch (algorithm) {
    case OtpAlgorithm::Md4:
        return "otp-md4";
    case OtpAlgorithm::Md5:
        return "otp-md5";
    case OtpAlgorithm::Sha1:
        return "otp-sha1";
    }
    return "";
}

// The algorithm's identifier, its word without "otp-" ("md5"), as the new
// parameters of a re-initialisation name it.
constexpr std::string_view AlgorithmIdentifier(OtpAlgorithm algorithm) { return AlgorithmWord(algorithm).substr(4); }

// The calculator's reading of a HashAlgorithm: MD4 is MD4, every other value
// MD5.
constexpr OtpAlgorithm CalculatorAlgorithm(HashAlgorithm algorithm) {
    return algorithm == MD4 ? OtpAlgorithm::Md4 : OtpAlgorithm::Md5;
}

}  // namespace zorvan
