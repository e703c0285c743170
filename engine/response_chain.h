#pragma once

#include <cstdint>
#include <functional>

#include "engine/otp_algorithm.h"
#include "engine/otp_key.h"

namespace zorvan {

// Receives one key of the chain and the sequence number it answers.
using ChainVisitor = std::function<void(std::int32_t sequence, const OtpKey& key)>;

// Receives how many of the steps a walk takes are done, of how many: after
// every ProgressStride steps, and after the last.
using StepProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;
inline constexpr std::uint32_t ProgressStride = std::uint32_t{1} << 20;

// Calls `visit` for the `count` sequence numbers from `highest` down,
// stopping at 1, highest first, with the key that a computation of that
// sequence number on its own would encode: `crunched`, the key the key crunch
// gave, stepped sequence-number times with `algorithm`. `highest` and `count`
// are at least 1. `crunched` is wiped before the first key is handed out: it
// would give every response, also those below the list.
//
// Memory stays bounded whatever the count: the walk keeps every s-th key on
// its way up (s about the square root of the count), then recomputes the keys
// between two kept ones from the lower, a stretch at a time from the top. It
// keeps about twice the square root of the count in keys and takes at most
// about twice the steps of a walk that kept them all. Every key it held is
// wiped before its memory is released. False, with no key handed out and
// `crunched` wiped all the same, when even that memory cannot be had.
// `progress`, when given, hears how far the steps are.
[[nodiscard]] bool WalkResponseChain(OtpKey& crunched, OtpAlgorithm algorithm, std::int32_t highest, std::int32_t count,
                                     const ChainVisitor& visit, const StepProgress& progress = {});

}  // namespace zorvan
