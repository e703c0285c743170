#include "engine/md5.h"

#include "engine/md5_rounds.h"

namespace zorvan {

void Md5Transform(ChainingValue& state, const std::uint8_t* block) {
    TransformBlock<md5_rounds::Md5Rounds>(state, block);
}

}  // namespace zorvan
