#pragma once

#include <cstdint>

#include "engine/otp_key.h"
#include "engine/sha1.h"

namespace zorvan {

// The key crunch and the one-way step of RFC 2289 with SHA-1. The command
// line alone calls them: CrunchKey, StepKey and ComputeResponse know MD4 and
// MD5 only, as the calculator does.

// Joins seed and pass phrase (seed first, no separator), clears bit 7 of
// every byte, digests the result with SHA-1 and folds it into `key`. Uses no
// heap memory and cannot fail.
void CrunchKeySha1(OtpKey& key, const char* seed, const char* passPhrase);

// Replaces `key` by the fold of the SHA-1 digest of its 8 bytes.
void StepKeySha1(OtpKey& key);

// Applies StepKeySha1 `count` times; none for a count of 0.
void StepKeySha1Repeatedly(OtpKey& key, std::uint32_t count);

// RFC 2289's fold of the five digest words d0 to d4 (each read most
// significant byte first): d0 ^= d2, d1 ^= d3, d0 ^= d4; the key is d0 and
// then d1, each least significant byte first.
OtpKey FoldSha1Digest(const Sha1Digest& digest);

}  // namespace zorvan
