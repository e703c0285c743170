#pragma once

#include <cstdint>

#include "engine/otp_key.h"

namespace zorvan::cli {

// The digests the command line computes with: the calculator's two and
// SHA-1, which only the command line offers.
enum class OtpDigest { Md4, Md5, Sha1 };

// "otp-md4", "otp-md5" or "otp-sha1", the word that begins a rewritten
// challenge.
const char* AlgorithmWord(OtpDigest digest);

// The key crunch with `digest`. False when no memory could be had for it.
[[nodiscard]] bool CrunchKeyWith(OtpDigest digest, OtpKey& key, const char* seed, const char* passPhrase);

// `count` one-way steps of `key` with `digest`.
void StepKeyWith(OtpDigest digest, OtpKey& key, std::uint32_t count);

}  // namespace zorvan::cli
