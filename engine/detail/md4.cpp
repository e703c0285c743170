#include "engine/detail/md4.h"

#include "engine/detail/block_compress.h"
#include "engine/detail/md4_rounds.h"

namespace zorvan {

void Md4::Transform(State& state, const std::uint8_t* block) { TransformBlock<md4_rounds::Md4Rounds>(state, block); }

}  // namespace zorvan
