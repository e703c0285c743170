#pragma once

#include <cstddef>
#include <string>

#include "base/secret_buffer.h"

namespace zorvan::cli {

inline constexpr const char* PassPhrasePrompt = "Pass phrase: ";
inline constexpr const char* NewPassPhrasePrompt = "New pass phrase: ";
inline constexpr const char* AgainPrompt = "Again: ";
// After Enter alone at the pass phrase's prompt.
inline constexpr const char* EmptyPassPhrasePrompt = "Empty. Pass phrase, or Enter for an empty one: ";

// Said of an empty pass phrase, which is most likely a slip: a response for
// it may count towards a lockout at the host.
inline constexpr const char* EmptyPassPhraseWarning =
    "the pass phrase is empty; the response is for an empty pass phrase.";

// The longest pass phrase taken: 1 MiB.
inline constexpr std::size_t LongestPassPhrase = std::size_t{1} << 20;

enum class PassPhraseStatus {
    Read,
    NotGiven,      // the input ended before its first byte
    HoldsNul,      // a NUL byte before the line end
    TooLong,       // more than LongestPassPhrase bytes
    ReadFailed,    // reading failed, or memory ran out
    EchoNotOff,    // at a terminal, echo could not be turned off
    InBackground,  // in the background of the terminal, where no shell can bring it to the foreground
    Mismatch,      // at a terminal, the new pass phrase typed again was another
};

struct PassPhraseOutcome {
    PassPhraseStatus status = PassPhraseStatus::Read;
    int error = 0;         // for ReadFailed and EchoNotOff: the errno value, or 0 when none tells more
    std::size_t line = 0;  // which failed: 0 the (current) pass phrase, 1 the new one
};

// Reads the pass phrase from `fd` into `passPhrase`, which starts empty. At a
// terminal, prompts on standard error and reads one line with echo off, and
// after an empty line asks once more (EmptyPassPhrasePrompt), taking what comes
// then, an empty line again included; otherwise takes the first line. The line
// end ("\n", and a "\r" before it) is dropped, and the end of the input also
// ends the line, so an empty line is an empty pass phrase but an input without
// a byte is none. The input is read in blocks: what follows the line is read
// too, and never used. Every buffer that held pass phrase bytes is wiped, and
// on a failure `passPhrase` is left empty.
PassPhraseOutcome ReadPassPhrase(int fd, SecretBuffer& passPhrase);

// For a re-initialisation: the current pass phrase into `current` and the new
// one into `next`, both starting empty. At a terminal, prompts for the current
// one (as ReadPassPhrase does), then for the new one and again for it ("New
// pass phrase: ", "Again: "), all with echo off; two new ones that differ are
// refused (Mismatch). Otherwise takes the first line and the second, each as
// ReadPassPhrase takes one. `next` is left empty when the new pass phrase is
// empty or not given (no second line, or an empty line at the
// "New pass phrase: " prompt, which is then not asked again): the current one
// stays. On a failure both are left empty.
PassPhraseOutcome ReadPassPhrases(int fd, SecretBuffer& current, SecretBuffer& next);

// The sentence that says why the pass phrase was not read, such as
// "Cannot read the pass phrase: Is a directory.".
std::string PassPhraseProblem(const PassPhraseOutcome& outcome);

}  // namespace zorvan::cli
