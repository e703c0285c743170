#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zorvan::cli {
namespace {

CommandLine Parse(const std::vector<const char*>& arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, ReadsOptionsAroundTheChallengeWords) {
    const struct {
        std::vector<const char*> arguments;
        HashAlgorithm preferred;
        std::int32_t count;
        bool next;
        const char* challenge;
    } cases[] = {
        {{"otp-md5", "499", "ke1234"}, MD5, 0, false, "otp-md5 499 ke1234"},
        {{"otp-md5 499 ke1234"}, MD5, 0, false, "otp-md5 499 ke1234"},
        {{"  99", "", "ab  "}, MD5, 0, false, "  99  ab  "},  // words are joined, never trimmed
        {{"-4", "99", "--next", "ab"}, MD4, 0, true, "99 ab"},
        {{"--md4", "-5", "99 ab"}, MD5, 0, false, "99 ab"},
        {{"-n", "7", "99 ab"}, MD5, 7, false, "99 ab"},
        {{"-n7", "--count", "8", "99 ab"}, MD5, 8, false, "99 ab"},
        {{"99 ab", "--count=007"}, MD5, 7, false, "99 ab"},
        {{"-n", "2147483648", "99 ab"}, MD5, std::numeric_limits<std::int32_t>::max(), false, "99 ab"},
        {{"-", "99 ab"}, MD5, 0, false, "- 99 ab"},
        {{"--", "-4", "--next", "--"}, MD5, 0, false, "-4 --next --"},
    };
    for (const auto& [arguments, preferred, count, next, challenge] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CommandLine command = Parse(arguments);
        EXPECT_EQ(command.action, CommandAction::Compute);
        EXPECT_EQ(command.preferred, preferred);
        EXPECT_EQ(command.count, count);
        EXPECT_EQ(command.next, next);
        EXPECT_EQ(command.challenge, challenge);
    }
}

TEST(CommandLine, TheFirstDecisiveOptionWins) {
    EXPECT_EQ(Parse({"--help", "--bogus"}).action, CommandAction::ShowHelp);
    EXPECT_EQ(Parse({"--bogus", "--help"}).action, CommandAction::UsageError);
    EXPECT_EQ(Parse({"99 ab", "--version", "-n", "0"}).action, CommandAction::ShowVersion);
    EXPECT_EQ(Parse({"-n", "0", "--version"}).action, CommandAction::UsageError);
    EXPECT_EQ(Parse({"--", "--help"}).action, CommandAction::Compute);
    EXPECT_EQ(Parse({"-n", "--", "99 ab"}).action, CommandAction::UsageError);  // "--" is no count
}

}  // namespace
}  // namespace zorvan::cli
