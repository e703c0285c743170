#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/detail/heap_text.h"  // CopyText, with which the parsers keep the views they need

namespace zorvan {

// A challenge's parts as its text gives them, each a view of the text.
struct ChallengeParts {
    std::size_t word = 0;  // the index of its algorithm word among those asked for, or NoWord
    std::int32_t sequence = 0;
    std::string_view seed;
    std::string_view after;  // the token after the seed; empty when there is none

    static constexpr std::size_t NoWord = static_cast<std::size_t>(-1);
};

// The tokens of "[WORD] SEQUENCE SEED AFTER ...", each a view of the text and
// empty when the text has no such token. A token is a maximal run of bytes
// other than the space, the one separator.
struct ChallengeTokens {
    std::size_t word = ChallengeParts::NoWord;  // as in ChallengeParts
    std::string_view sequence;
    std::string_view seed;
    std::string_view after;
};

// Splits the text at its spaces, taking the first token for WORD when it is
// one of `words` (letters A to Z matched in either case) and for SEQUENCE
// otherwise; nothing is read as a number.
ChallengeTokens SplitChallenge(const char* text, std::span<const std::string_view> words);

// Reads "[WORD] SEQUENCE SEED ..." as SplitChallenge splits it, without
// copying any of the text, so that whether a text is refused never depends
// on memory. The sequence number is read
// as strtol would, but wrapping modulo 2^32, and must be at least 1. False
// when the text is refused.
bool ReadChallenge(const char* text, std::span<const std::string_view> words, ChallengeParts& parts);

// "WORD SEQUENCE SEED", the sequence in decimal, without leading zeros or a
// plus sign. Empty when memory for the text cannot be had.
std::string FormatChallengeText(std::string_view word, std::int32_t sequence, std::string_view seed) noexcept;

}  // namespace zorvan
