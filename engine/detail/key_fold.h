#pragma once

#include "engine/detail/digest_context.h"
#include "engine/otp_key.h"

namespace zorvan {

// Clears bit 7 of every byte up to the terminator the text had on entry.
void StripHighBits(char* text);

// Key byte i is digest byte i XOR digest byte i + 8.
OtpKey FoldDigest(const Digest128& digest);

// RFC 2289's fold of the five SHA-1 digest words d0 to d4 (each read most
// significant byte first): d0 ^= d2, d1 ^= d3, d0 ^= d4; the key is d0 and
// then d1, each least significant byte first.
OtpKey FoldSha1Digest(const Digest160& digest);

}  // namespace zorvan
