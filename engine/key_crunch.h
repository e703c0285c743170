#pragma once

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

// Clears bit 7 of every byte up to the terminator the text had on entry.
void StripHighBits(char* text);

// Key byte i is digest byte i XOR digest byte i + 8.
OtpKey FoldDigest(const Digest& digest);

}  // namespace zorvan
