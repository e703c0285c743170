#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/otp_algorithm.h"
#include "engine/response_text.h"

namespace zorvan::cli {

enum class CommandAction { Compute, ShowHelp, ShowVersion, UsageError };

// What the arguments ask for. `problem` matters for UsageError alone, the
// fields after it for Compute alone.
struct CommandLine {
    CommandAction action = CommandAction::UsageError;
    std::string problem;                                  // what is wrong, such as "unknown option '--bogus'"
    OtpAlgorithm preferred = OtpAlgorithm::Md5;           // for a challenge that names no algorithm
    ResponseEncoding encoding = ResponseEncoding::Words;  // six words, or hex with --hex
    std::int32_t count = 0;                               // 0: one response, printed without its sequence number
    bool next = false;                                    // also print the challenge for the next login
    std::string challenge;                                // the challenge words joined by single spaces
};

inline constexpr const char* UsageText =
    "usage: zorvan-cli [-4 | -5 | --sha1] [-x] [-n COUNT] [--next] CHALLENGE...\n"
    "       zorvan-cli -h | --help | --version\n";

// Reads the arguments that follow the program name, with getopt_long: short
// options may be combined ("-4x", "-n5"), long ones abbreviated while the
// abbreviation is unambiguous, and a COUNT given as the next argument or
// joined ("--count=5"). Options may stand before, between or after the
// challenge words, up to a "--", after which every argument is a challenge
// word. The first unknown option, bad count or --help/--version decides at
// once; the last of several algorithm or count options wins.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

}  // namespace zorvan::cli
