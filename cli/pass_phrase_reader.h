#pragma once

#include <cstddef>
#include <string>

#include "base/secret_buffer.h"

namespace zorvan::cli {

inline constexpr const char* PassPhrasePrompt = "Pass phrase: ";

// The longest pass phrase taken: 1 MiB.
inline constexpr std::size_t LongestPassPhrase = std::size_t{1} << 20;

enum class PassPhraseStatus {
    Read,
    NotGiven,    // the input ended before its first byte
    HoldsNul,    // a NUL byte before the line end
    TooLong,     // more than LongestPassPhrase bytes
    ReadFailed,  // reading failed, or memory ran out
    EchoNotOff,  // at a terminal, echo could not be turned off
};

struct PassPhraseOutcome {
    PassPhraseStatus status = PassPhraseStatus::Read;
    int error = 0;  // for ReadFailed and EchoNotOff: the errno value, or 0 when none tells more
};

// Reads the pass phrase from `fd` into `passPhrase`, which starts empty. At a
// terminal, prompts on standard error and reads one line with echo off;
// otherwise takes the first line. The line end ("\n", and a "\r" before it)
// is dropped, and the end of the input also ends the line, so an empty line
// is an empty pass phrase but an input without a byte is none. The input is
// read in blocks: what follows the line is read too, and never used. Every
// buffer that held pass phrase bytes is wiped, and on a failure `passPhrase`
// is left empty.
PassPhraseOutcome ReadPassPhrase(int fd, SecretBuffer& passPhrase);

// The sentence that says why the pass phrase was not read, such as
// "Cannot read the pass phrase: Is a directory.".
std::string PassPhraseProblem(const PassPhraseOutcome& outcome);

}  // namespace zorvan::cli
