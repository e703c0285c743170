#include "cli/command_line.h"

#include <getopt.h>

#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/otp_challenge.h"
#include "engine/reinitialisation.h"

namespace zorvan::cli {
namespace {

// The values getopt_long gives for the long options without a short form.
enum : int { Sha1Option = 256, NextOption, InitOption, NewSequenceOption, NewSeedOption, VersionOption };

// A leading '-' hands the challenge words over in order, as option 1, so that
// options and words may be mixed whatever POSIXLY_CORRECT says; the ':' that
// follows tells a missing value from an unknown option.
constexpr const char* ShortOptions = "-:45xen:h";

constexpr option LongOptions[] = {
    {"md4", no_argument, nullptr, '4'},
    {"md5", no_argument, nullptr, '5'},
    {"sha1", no_argument, nullptr, Sha1Option},
    {"hex", no_argument, nullptr, 'x'},
    {"extended", no_argument, nullptr, 'e'},
    {"count", required_argument, nullptr, 'n'},
    {"next", no_argument, nullptr, NextOption},
    {"init", no_argument, nullptr, InitOption},
    {"new-sequence", required_argument, nullptr, NewSequenceOption},
    {"new-seed", required_argument, nullptr, NewSeedOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

constexpr std::int32_t LargestSequence = std::numeric_limits<std::int32_t>::max();

// A new sequence number must be one a host can print.
std::optional<std::int32_t> ParseNewSequence(std::string_view text) {
    const std::optional<std::int32_t> sequence = ReadPlainSequenceNumber(text);
    return sequence > 0 ? sequence : std::nullopt;
}

// Counts beyond the largest sequence number mean the same as the largest.
std::optional<std::int32_t> ParseCount(std::string_view text) {
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (digitsOnly && !ReadPlainSequenceNumber(text)) {
        return LargestSequence;
    }
    return ParseNewSequence(text);
}

// What an option's value is called in the messages, with its article.
const char* ValueName(int option) {
    switch (option) {
    case NewSequenceOption:
        return "an N";
    case NewSeedOption:
        return "a SEED";
    default:
        return "a COUNT";
    }
}

CommandLine Action(CommandAction action) {
    CommandLine result;
    result.action = action;
    return result;
}

CommandLine UsageError(std::string problem) {
    CommandLine result = Action(CommandAction::UsageError);
    result.problem = std::move(problem);
    return result;
}

// A long option as written, without a "=VALUE".
std::string_view LongOptionName(std::string_view argument) { return argument.substr(0, argument.find('=')); }

// Whether getopt_long gives `value` for one of the options; every short
// option has a long form too.
bool IsOptionValue(int value) {
    for (const option& known : LongOptions) {
        if (known.name != nullptr && known.val == value) {
            return true;
        }
    }
    return false;
}

// The long options that `name` ("--md") abbreviates, as "--md4, --md5".
std::string LongOptionsStartingWith(std::string_view name) {
    std::string matches;
    for (const option& known : LongOptions) {
        if (known.name != nullptr && std::string_view(known.name).starts_with(name.substr(2))) {
            if (!matches.empty()) {
                matches += ", ";
            }
            matches += std::string("--") + known.name;
        }
    }
    return matches;
}

// Whether the option that getopt_long gives as `value` takes a value.
bool TakesValue(int value) {
    for (const option& known : LongOptions) {
        if (known.name != nullptr && known.val == value) {
            return known.has_arg != no_argument;
        }
    }
    return false;
}

// What getopt_long refused, from what it returned (`refusal`), the option
// letter it gave (`letter`) and the argument it last stepped past (`last`).
std::string Refusal(int refusal, int letter, std::string_view last) {
    // A COUNT missing: the option is the last argument. (The BSD
    // getopt_long that MinGW-w64 has also gives ':' for a value given to a
    // long option that takes none, such as "--md5=yes".)
    if (refusal == ':' && TakesValue(letter)) {
        const std::string name = last.starts_with("--") ? std::string(LongOptionName(last)) : "-n";
        return "option '" + name + "' needs " + ValueName(letter);
    }
    // A short option it does not know; it may stand inside a cluster, so
    // only the letter tells it.
    if (!IsOptionValue(letter) && letter != 0) {
        return "unknown option '-" + std::string(1, static_cast<char>(letter)) + "'";
    }
    // The rest are long options, each the whole of the last argument.
    const std::string name(LongOptionName(last));
    if (letter != 0) {
        return "option '" + name + "' takes no value";
    }
    const std::string matches = LongOptionsStartingWith(name);
    if (matches.find(',') != std::string::npos) {
        return "ambiguous option '" + name + "' (" + matches + ")";
    }
    return "unknown option '" + name + "'";
}

// What the options read so far have set, and the challenge words met
// among them.
struct OptionsTaken {
    CommandLine command = Action(CommandAction::Compute);
    std::vector<std::string_view> words;
    const char* newParameter = nullptr;  // the last of --new-sequence and --new-seed given
};

// Takes in the option that getopt_long gave as `option`, `last` being the
// argument it last stepped past. Help, version and any usage error decide at
// once: they are returned, and end the reading.
std::optional<CommandLine> TakeOption(int option, std::string_view last, OptionsTaken& taken) {
    CommandLine& command = taken.command;
    switch (option) {
    case 1:
        taken.words.emplace_back(optarg);
        break;
    case '4':
        command.algorithm = OtpAlgorithm::Md4;
        break;
    case '5':
        command.algorithm = OtpAlgorithm::Md5;
        break;
    case Sha1Option:
        command.algorithm = OtpAlgorithm::Sha1;
        break;
    case 'x':
        command.encoding = ResponseEncoding::Hex;
        break;
    case 'e':
        command.extended = true;
        break;
    case NextOption:
        command.next = true;
        break;
    case InitOption:
        command.init = true;
        break;
    case NewSequenceOption:
        if (const std::optional<std::int32_t> sequence = ParseNewSequence(optarg)) {
            command.newSequence = *sequence;
            taken.newParameter = "--new-sequence";
            break;
        }
        return UsageError("invalid N '" + std::string(optarg) + "': a whole number from 1 to 2147483647 is needed");
    case NewSeedOption:
        if (IsRfc2289Seed(optarg)) {
            command.newSeed = optarg;
            taken.newParameter = "--new-seed";
            break;
        }
        return UsageError("invalid SEED '" + std::string(optarg) + "': 1 to 16 letters and digits are needed");
    case 'n':
        if (const std::optional<std::int32_t> count = ParseCount(optarg)) {
            command.count = *count;
            break;
        }
        return UsageError("invalid COUNT '" + std::string(optarg) + "': a whole number of at least 1 is needed");
    case 'h':
        return Action(CommandAction::ShowHelp);
    case VersionOption:
        return Action(CommandAction::ShowVersion);
    default:
        return UsageError(Refusal(option, optopt, last));
    }
    return std::nullopt;
}

// What is wrong with the options and words taken, each fine on its own,
// together; empty when nothing is.
std::string Mismatch(const OptionsTaken& taken) {
    const CommandLine& command = taken.command;
    if (command.init && command.count != 0) {
        return "--init takes no --count: a re-initialisation is one response";
    }
    if (command.init && command.next) {
        return "--init takes no --next: the host prints the new sequence's challenge";
    }
    if (taken.newParameter != nullptr && !command.init) {
        return std::string("option '") + taken.newParameter + "' needs --init";
    }
    if (taken.words.empty()) {
        return "no challenge given";
    }
    return {};
}

std::string JoinedBySpaces(const std::vector<std::string_view>& words) {
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            joined += ' ';
        }
        joined += words[i];
    }
    return joined;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
    // getopt_long wants the program's name first and modifiable pointers; it
    // changes neither the texts nor, with the leading '-', their order.
    std::vector<char*> argv = {const_cast<char*>("zorvan-cli")};
    for (const char* argument : arguments) {
        argv.push_back(const_cast<char*>(argument));
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size() + 1);
    optind = 0;  // start afresh, as glibc does for 0
    opterr = 0;  // the refusals are reported by the caller

    OptionsTaken taken;
    for (int option; (option = getopt_long(argc, argv.data(), ShortOptions, LongOptions, nullptr)) != -1;) {
        const std::string_view last = argv[static_cast<std::size_t>(optind - 1)];
        if (std::optional<CommandLine> decided = TakeOption(option, last, taken)) {
            return *std::move(decided);
        }
    }
    for (int i = optind; i < argc; ++i) {
        taken.words.emplace_back(argv[static_cast<std::size_t>(i)]);
    }

    if (std::string problem = Mismatch(taken); !problem.empty()) {
        return UsageError(std::move(problem));
    }
    taken.command.challenge = JoinedBySpaces(taken.words);
    return std::move(taken.command);
}

}  // namespace zorvan::cli
