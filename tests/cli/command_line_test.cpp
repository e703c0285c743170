#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace zorvan::cli {
namespace {

CommandLine Parse(const std::vector<const char*>& arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, ReadsOptionsAroundTheChallengeWords) {
    constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::vector<const char*> arguments;
        std::optional<OtpAlgorithm> algorithm;
        ResponseEncoding encoding;
        std::int32_t count;
        bool next;
        const char* challenge;
    } cases[] = {
        {{"otp-md5", "499", "ke1234"}, std::nullopt, ResponseEncoding::Words, 0, false, "otp-md5 499 ke1234"},
        {{"otp-md5 499 ke1234"}, std::nullopt, ResponseEncoding::Words, 0, false, "otp-md5 499 ke1234"},
        // joined, never trimmed
        {{"  99", "", "ab  "}, std::nullopt, ResponseEncoding::Words, 0, false, "  99  ab  "},
        {{"-4", "99", "--next", "ab"}, OtpAlgorithm::Md4, ResponseEncoding::Words, 0, true, "99 ab"},
        {{"--md4", "-5", "99 ab"}, OtpAlgorithm::Md5, ResponseEncoding::Words, 0, false, "99 ab"},
        {{"--sha1", "99 ab"}, OtpAlgorithm::Sha1, ResponseEncoding::Words, 0, false, "99 ab"},
        {{"99 ab", "--sha1", "-4"}, OtpAlgorithm::Md4, ResponseEncoding::Words, 0, false, "99 ab"},
        {{"-x", "99 ab"}, std::nullopt, ResponseEncoding::Hex, 0, false, "99 ab"},
        {{"99", "--hex", "ab"}, std::nullopt, ResponseEncoding::Hex, 0, false, "99 ab"},
        {{"-4x", "99 ab"}, OtpAlgorithm::Md4, ResponseEncoding::Hex, 0, false, "99 ab"},  // combined short options
        {{"-x4n", "3", "99 ab"}, OtpAlgorithm::Md4, ResponseEncoding::Hex, 3, false, "99 ab"},
        {{"-45", "99 ab"}, OtpAlgorithm::Md5, ResponseEncoding::Words, 0, false, "99 ab"},
        {{"-n", "7", "99 ab"}, std::nullopt, ResponseEncoding::Words, 7, false, "99 ab"},
        {{"-n7", "--count", "8", "99 ab"}, std::nullopt, ResponseEncoding::Words, 8, false, "99 ab"},
        {{"99 ab", "--count=007"}, std::nullopt, ResponseEncoding::Words, 7, false, "99 ab"},
        {{"-n", "2147483648", "99 ab"}, std::nullopt, ResponseEncoding::Words, Largest, false, "99 ab"},
        // abbreviated
        {{"--co=2", "--nex", "--sh", "99 ab"}, OtpAlgorithm::Sha1, ResponseEncoding::Words, 2, true, "99 ab"},
        {{"-", "99 ab"}, std::nullopt, ResponseEncoding::Words, 0, false, "- 99 ab"},
        {{"--", "-4", "--next", "--"}, std::nullopt, ResponseEncoding::Words, 0, false, "-4 --next --"},
        {{"99", "--", "-ab-"}, std::nullopt, ResponseEncoding::Words, 0, false, "99 -ab-"},
    };
    for (const auto& [arguments, algorithm, encoding, count, next, challenge] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CommandLine command = Parse(arguments);
        EXPECT_EQ(command.action, CommandAction::Compute) << command.problem;
        EXPECT_EQ(command.algorithm, algorithm);
        EXPECT_EQ(command.encoding, encoding);
        EXPECT_EQ(command.count, count);
        EXPECT_EQ(command.next, next);
        EXPECT_EQ(command.challenge, challenge);
    }
}

// A prefix is enough once it fits a single option: --new-seq cannot be --new-seed, while --ne
// would fit three options and is refused. Repeating a switch, as in -xe --ext, does no harm.
TEST(CommandLine, ReadsTheExtendedAndReinitialisationOptions) {
    const struct {
        std::vector<const char*> arguments;
        bool extended;
        bool init;
        // 499 when the option is absent. Given twice, the last value counts: 7 and then 8 leaves
        // 8.
        std::int32_t newSequence;
        const char* newSeed;
    } cases[] = {
        {{"99 ab"}, false, false, 499, ""},
        {{"-e", "99 ab"}, true, false, 499, ""},
        {{"-xe", "--ext", "99 ab"}, true, false, 499, ""},
        {{"--init", "99 ab"}, false, true, 499, ""},
        {{"--init", "--new-sequence", "99", "--new-seed=ke1235", "99 ab"}, false, true, 99, "ke1235"},
        {{"--new-seq=2147483647", "--new-seed", "KE9", "--in", "99 ab"}, false, true, 2147483647, "KE9"},
        {{"--init", "-e", "--new-sequence", "7", "--new-sequence", "8", "99 ab"}, true, true, 8, ""},
    };
    for (const auto& [arguments, extended, init, newSequence, newSeed] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CommandLine command = Parse(arguments);
        EXPECT_EQ(command.action, CommandAction::Compute) << command.problem;
        EXPECT_EQ(command.extended, extended);
        EXPECT_EQ(command.init, init);
        EXPECT_EQ(command.newSequence, newSequence);
        EXPECT_EQ(command.newSeed, newSeed);
    }
}

// Messages quote an option as it was typed, so --cou is not spelled out as --count; from a cluster
// they quote just the letter at fault, so -4y5 gives '-y'. An option that needs a value takes the
// next argument whatever it looks like, which makes "--" an invalid COUNT after -n. A conflict is
// found whether --init comes before the other option, as with -n, or after it, as with --next.
TEST(CommandLine, SaysWhatIsWrongWithTheArguments) {
    const struct {
        std::vector<const char*> arguments;
        // The whole text is compared, so rewording a message in the parser means changing its rows
        // here.
        const char* problem;
    } cases[] = {
        {{}, "no challenge given"},
        {{"--next", "-4"}, "no challenge given"},
        {{"--"}, "no challenge given"},
        {{"--bogus", "99 ab"}, "unknown option '--bogus'"},
        {{"--bogus=1", "99 ab"}, "unknown option '--bogus'"},
        {{"-y", "99 ab"}, "unknown option '-y'"},
        {{"--next", "-4y5", "99 ab"}, "unknown option '-y'"},
        {{"-:", "99 ab"}, "unknown option '-:'"},
        {{"--md", "99 ab"}, "ambiguous option '--md' (--md4, --md5)"},
        {{"--md5=yes", "99 ab"}, "option '--md5' takes no value"},
        {{"--sha1=", "99 ab"}, "option '--sha1' takes no value"},
        {{"99 ab", "-n"}, "option '-n' needs a COUNT"},
        {{"99 ab", "-4n"}, "option '-n' needs a COUNT"},
        {{"99 ab", "--count"}, "option '--count' needs a COUNT"},
        {{"99 ab", "--cou"}, "option '--cou' needs a COUNT"},
        {{"-n", "0", "99 ab"}, "invalid COUNT '0': a whole number of at least 1 is needed"},
        {{"-n", "-3", "99 ab"}, "invalid COUNT '-3': a whole number of at least 1 is needed"},
        {{"-n+3", "99 ab"}, "invalid COUNT '+3': a whole number of at least 1 is needed"},
        {{"--count=1.5", "99 ab"}, "invalid COUNT '1.5': a whole number of at least 1 is needed"},
        {{"--count", "3x", "99 ab"}, "invalid COUNT '3x': a whole number of at least 1 is needed"},
        {{"--count=", "99 ab"}, "invalid COUNT '': a whole number of at least 1 is needed"},
        {{"-n", "--", "99 ab"}, "invalid COUNT '--': a whole number of at least 1 is needed"},
        {{"--ne", "99 ab"}, "ambiguous option '--ne' (--next, --new-sequence, --new-seed)"},
        {{"--init", "99 ab", "--new-sequence"}, "option '--new-sequence' needs an N"},
        {{"--init", "99 ab", "--new-seed"}, "option '--new-seed' needs a SEED"},
        {{"--init", "--new-sequence", "0", "99 ab"}, "invalid N '0': a whole number from 1 to 2147483647 is needed"},
        {{"--init", "--new-sequence=2147483648", "99 ab"},
         "invalid N '2147483648': a whole number from 1 to 2147483647 is needed"},
        {{"--init", "--new-sequence=-1", "99 ab"}, "invalid N '-1': a whole number from 1 to 2147483647 is needed"},
        {{"--init", "--new-seed=ke-1235", "99 ab"}, "invalid SEED 'ke-1235': 1 to 16 letters and digits are needed"},
        {{"--init", "--new-seed=", "99 ab"}, "invalid SEED '': 1 to 16 letters and digits are needed"},
        {{"--init", "--new-seed=abcdefghijklmnopq", "99 ab"},
         "invalid SEED 'abcdefghijklmnopq': 1 to 16 letters and digits are needed"},
        {{"--init", "-n", "2", "99 ab"}, "--init takes no --count: a re-initialisation is one response"},
        {{"--next", "--init", "99 ab"}, "--init takes no --next: the host prints the new sequence's challenge"},
        {{"--new-seed", "ke1235", "99 ab"}, "option '--new-seed' needs --init"},
        {{"--new-sequence", "9", "99 ab"}, "option '--new-sequence' needs --init"},
    };
    for (const auto& [arguments, problem] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CommandLine command = Parse(arguments);
        EXPECT_EQ(command.action, CommandAction::UsageError);
        EXPECT_EQ(command.problem, problem);
    }
}

// In -xh -y the h settles the action before -y is reached, and --version hides the invalid -n 0
// after it, while the reverse order is a usage error. After "--", --help is a challenge word, so
// the action is Compute.
TEST(CommandLine, TheFirstDecisiveOptionWins) {
    EXPECT_EQ(Parse({"--help", "--bogus"}).action, CommandAction::ShowHelp);
    EXPECT_EQ(Parse({"-h"}).action, CommandAction::ShowHelp);
    EXPECT_EQ(Parse({"-xh", "-y"}).action, CommandAction::ShowHelp);
    EXPECT_EQ(Parse({"--bogus", "--help"}).action, CommandAction::UsageError);
    EXPECT_EQ(Parse({"99 ab", "--version", "-n", "0"}).action, CommandAction::ShowVersion);
    EXPECT_EQ(Parse({"-n", "0", "--version"}).action, CommandAction::UsageError);
    EXPECT_EQ(Parse({"--", "--help"}).action, CommandAction::Compute);
}

}  // namespace
}  // namespace zorvan::cli
