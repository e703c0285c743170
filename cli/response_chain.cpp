/*
 * Walks a one-way key chain once from its start, keeping only the last keys.
 */
#include "cli/response_chain.h"

#include <algorithm>

#include "engine/key_crunch.h"

namespace zorvan::cli {

ResponseChain WalkResponseChain(OtpKey key, HashAlgorithm algorithm, std::int32_t highest, std::int32_t count) {
    ResponseChain chain;
    // Highest 5 and count 3 give 3; highest 2 and count 9 give 1.
    chain.lowest = static_cast<std::int32_t>(std::max<std::int64_t>(1, std::int64_t{highest} - count + 1));
    chain.keys.reserve(static_cast<std::size_t>(highest - chain.lowest + 1));

    // A 64-bit counter can step past a highest of 2147483647.
    for (std::int64_t sequence = 1; sequence <= highest; ++sequence) {
        StepKey(key, algorithm);
        if (sequence >= chain.lowest)
            chain.keys.push_back(key);
    }
    return chain;
}

}  // namespace zorvan::cli
