#pragma once

#include <cstdint>
#include <vector>

#include "engine/otp_key.h"

namespace zorvan::cli {

// Consecutive keys of one chain of one-way steps.
struct ResponseChain {
    std::int32_t lowest = 0;   // the sequence number of keys.front()
    std::vector<OtpKey> keys;  // keys[i] belongs to sequence number lowest + i
};

// Steps `key`, the key the key crunch gave, `highest` times and keeps the
// keys for the `count` sequence numbers from `highest` down, stopping at 1.
// Each key is what a computation of its sequence number on its own would
// encode. `highest` and `count` are at least 1. Throws std::bad_alloc when
// the kept keys do not fit in memory.
ResponseChain WalkResponseChain(OtpKey key, HashAlgorithm algorithm, std::int32_t highest, std::int32_t count);

}  // namespace zorvan::cli
