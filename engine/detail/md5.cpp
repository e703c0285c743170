#include "engine/detail/md5.h"

#include "engine/detail/block_compress.h"
#include "engine/detail/md5_rounds.h"

namespace zorvan {

void Md5::Transform(State& state, const std::uint8_t* block) { TransformBlock<md5_rounds::Md5Rounds>(state, block); }

}  // namespace zorvan
