#pragma once

#include "base/secret_buffer.h"

namespace zorvan::cli {

inline constexpr const char* PassPhrasePrompt = "Pass phrase: ";

// Reads the pass phrase from `fd` into `passPhrase`. At a terminal, prompts on
// standard error and reads one line with echo off; otherwise takes the first
// line. The line end ("\n", and a "\r" before it) is dropped; the end of the
// input also ends the line, so empty input gives an empty pass phrase.
// Returns false when reading failed, memory ran out or echo could not be
// turned off.
bool ReadPassPhrase(int fd, SecretBuffer& passPhrase);

}  // namespace zorvan::cli
