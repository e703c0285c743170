#pragma once

#include <cstdint>

#include "engine/detail/chaining_value.h"
#include "engine/detail/digest_context.h"

namespace zorvan {

// MD4, RFC 1320.
struct Md4 {
    using State = ChainingValue;
    static constexpr WordOrder Order = WordOrder::LittleEndian;
    static constexpr State InitialState = InitialChainingValue;
    static void Transform(State& state, const std::uint8_t* block);
};
using Md4Context = DigestContext<Md4>;

}  // namespace zorvan
