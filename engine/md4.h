#pragma once

#include <cstdint>

#include "engine/digest_context.h"
#include "engine/otp_key.h"

namespace zorvan {

// MD4, RFC 1320.
void Md4Transform(ChainingValue& state, const std::uint8_t* block);
using Md4Context = DigestContext<Md4Transform>;

// The MD4 digest of the 8-byte message `key`, as its four state words: one
// transform of the message's single padded block.
ChainingValue Md4KeyDigest(const OtpKey& key);

}  // namespace zorvan
