#pragma once

#include <cstdint>

#include "engine/detail/chaining_value.h"
#include "engine/detail/digest_context.h"

namespace zorvan {

// MD5, RFC 1321.
struct Md5 {
    using State = ChainingValue;
    static constexpr WordOrder Order = WordOrder::LittleEndian;
    static constexpr State InitialState = InitialChainingValue;
    static void Transform(State& state, const std::uint8_t* block);
};
using Md5Context = DigestContext<Md5>;

}  // namespace zorvan
