#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "hex.h"

namespace zorvan::testing {

// The digest of `message` in hex, given to a `Context` in pieces of
// `pieceLength` bytes, or in one piece.
template <typename Context>
std::string HexDigest(const std::string& message, std::size_t pieceLength) {
    Context context;
    context.Init();
    for (std::size_t offset = 0; offset < message.size(); offset += pieceLength) {
        context.Update(message.data() + offset, std::min(pieceLength, message.size() - offset));
    }
    typename Context::Output digest;
    context.Final(digest);
    return Hex(digest);
}

template <typename Context>
std::string HexDigest(const std::string& message) {
    return HexDigest<Context>(message, message.size() + 1);
}

}  // namespace zorvan::testing
