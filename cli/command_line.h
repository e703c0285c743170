#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/otp_key.h"

namespace zorvan::cli {

enum class CommandAction { Compute, ShowHelp, ShowVersion, UsageError };

// What the arguments ask for. The fields after `action` matter for Compute only.
struct CommandLine {
    CommandAction action = CommandAction::UsageError;
    HashAlgorithm preferred = MD5;  // for a challenge that names no algorithm
    std::int32_t count = 0;         // 0: one response, printed without its sequence number
    bool next = false;              // also print the challenge for the next login
    std::string challenge;          // the challenge words joined by single spaces
};

inline constexpr const char* UsageLine =
    "usage: zorvan-cli [-4 | --md4] [-5 | --md5] [-n COUNT | --count COUNT] [--next] CHALLENGE...\n";

// Reads the arguments that follow the program name. Options may stand before,
// between or after the challenge words, up to a "--", after which every
// argument is a challenge word. The first unknown option, bad count or
// --help/--version decides at once, as getopt would; the last of several
// algorithm or count options wins.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

}  // namespace zorvan::cli
