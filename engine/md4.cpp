#include "engine/md4.h"

#include "engine/md4_rounds.h"

namespace zorvan {

void Md4Transform(ChainingValue& state, const std::uint8_t* block) {
    TransformBlock<md4_rounds::Md4Rounds>(state, block);
}

}  // namespace zorvan
