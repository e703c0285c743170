#pragma once

#include <cstdint>

#include "engine/digest_context.h"

namespace zorvan {

// MD5, RFC 1321.
void Md5Transform(ChainingValue& state, const std::uint8_t* block);
using Md5Context = DigestContext<Md5Transform>;

}  // namespace zorvan
