#pragma once

#include <cstdint>

#include "engine/otp_algorithm.h"
#include "engine/otp_key.h"

namespace zorvan {

// Joins seed and pass phrase (seed first, no separator), clears bit 7 of every
// byte, digests the result and folds it into `key`. Returns 0, or -1 when no
// memory could be had for the joined text; the key is then left as it was.
int CrunchKey(HashAlgorithm algorithm, OtpKey& key, const char* seed, const char* passPhrase);

// Replaces `key` by the fold of the digest of its 8 bytes.
void StepKey(OtpKey& key, HashAlgorithm algorithm);

// Applies StepKey `count` times; none for a count of 0. The chain runs in one
// call with the key in registers throughout: the way to take many steps.
void StepKeyRepeatedly(OtpKey& key, HashAlgorithm algorithm, std::uint32_t count);

// The same two with any of the three digests: CrunchKey's crunch, false
// where it gives -1, and StepKeyRepeatedly's steps.
[[nodiscard]] bool CrunchOtpKey(OtpAlgorithm algorithm, OtpKey& key, const char* seed, const char* passPhrase);
void StepOtpKey(OtpKey& key, OtpAlgorithm algorithm, std::uint32_t count);

}  // namespace zorvan
