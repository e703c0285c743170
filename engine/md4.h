#pragma once

#include <cstdint>

#include "engine/digest_context.h"

namespace zorvan {

// MD4, RFC 1320.
void Md4Transform(ChainingValue& state, const std::uint8_t* block);
using Md4Context = DigestContext<Md4Transform>;

}  // namespace zorvan
