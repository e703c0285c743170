#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/otp_key.h"
#include "hex.h"

namespace zorvan::testing {

// The digest of `message` in hex, given to a `Context` in pieces of
// `pieceLength` bytes, or in one piece. `DigestBytes` is the digest type the
// context writes: Digest for Md4Context and Md5Context, Sha1Digest for
// Sha1Context.
template <typename Context, typename DigestBytes = Digest>
std::string HexDigest(const std::string& message, std::size_t pieceLength) {
    Context context;
    context.Init();
    for (std::size_t offset = 0; offset < message.size(); offset += pieceLength) {
        context.Update(message.data() + offset, std::min(pieceLength, message.size() - offset));
    }
    DigestBytes digest;
    context.Final(digest);
    return Hex(digest);
}

template <typename Context, typename DigestBytes = Digest>
std::string HexDigest(const std::string& message) {
    return HexDigest<Context, DigestBytes>(message, message.size() + 1);
}

}  // namespace zorvan::testing
