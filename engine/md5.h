#pragma once

#include <cstdint>

#include "engine/digest_context.h"
#include "engine/otp_key.h"

namespace zorvan {

// MD5, RFC 1321.
void Md5Transform(ChainingValue& state, const std::uint8_t* block);
using Md5Context = DigestContext<Md5Transform>;

// The MD5 digest of the 8-byte message `key`, as its four state words: one
// transform of the message's single padded block.
ChainingValue Md5KeyDigest(const OtpKey& key);

}  // namespace zorvan
