#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/otp_algorithm.h"
#include "engine/response_encoding.h"

namespace zorvan::cli {

enum class CommandAction { Compute, ShowHelp, ShowVersion, UsageError };

// The sequence number a re-initialisation starts at unless --new-sequence
// says otherwise.
inline constexpr std::int32_t DefaultNewSequence = 499;

// What the arguments ask for. `problem` matters for UsageError alone, the
// fields after it for Compute alone.
struct CommandLine {
    CommandAction action = CommandAction::UsageError;
    std::string problem;  // what is wrong, such as "unknown option '--bogus'"
    // -4, -5 or --sha1: the digest for a challenge that names none, and for
    // the new sequence of --init; none when no option chose.
    std::optional<OtpAlgorithm> algorithm;
    ResponseEncoding encoding = ResponseEncoding::Words;  // six words, or hex with --hex
    bool extended = false;                                // RFC 2243's "word:" or "hex:" form
    std::int32_t count = 0;                               // 0: one response, printed without its sequence number
    bool next = false;                                    // also print the challenge for the next login
    bool init = false;                                    // a re-initialisation, with the two below
    std::int32_t newSequence = DefaultNewSequence;
    std::string newSeed;    // empty: the challenge's seed with its number raised by one
    std::string challenge;  // the challenge words joined by single spaces
};

inline constexpr const char* UsageText =
    "usage: zorvan-cli [-4 | -5 | --sha1] [-x] [-e] [-n COUNT] [--next] CHALLENGE...\n"
    "       zorvan-cli --init [-4 | -5 | --sha1] [-x] [--new-sequence N]\n"
    "                  [--new-seed SEED] CHALLENGE...\n"
    "       zorvan-cli -h | --help | --version\n";

// Reads the arguments that follow the program name, with getopt_long: short
// options may be combined ("-4x", "-n5"), long ones abbreviated while the
// abbreviation is unambiguous, and a COUNT given as the next argument or
// joined ("--count=5"). Options may stand before, between or after the
// challenge words, up to a "--", after which every argument is a challenge
// word. The first unknown option, bad value or --help/--version decides at
// once; the last of several algorithm, count or new parameter options wins.
// --init takes neither --count nor --next, and --new-sequence and --new-seed
// need --init.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

}  // namespace zorvan::cli
