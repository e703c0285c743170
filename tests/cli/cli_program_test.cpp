// Runs the real zorvan-cli with the pass phrase on a pipe.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "engine/challenge.h"
#include "run_program.h"

namespace zorvan::cli::test {
namespace {

using Arguments = std::vector<std::string>;

// What ComputeResponse gives, in lower case: the single computation that
// every line of zorvan-cli must agree with.
std::string EngineResponse(const std::string& challenge, const std::string& passPhrase) {
    const ComputeResult result = ComputeResponse(challenge.c_str(), passPhrase.c_str(), MD5, false);
    EXPECT_EQ(result.status, ComputeStatus::Ok) << challenge;
    std::string words = result.response;
    for (char& letter : words)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return words;
}

void ExpectSuccess(const ProgramResult& result, const std::string& out) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "");
}

// RFC 2289 Appendix C, with the seeds in lower case. Sequence number 0 is
// no accepted challenge, so only the 1 and 99 rows can be asked for.
struct Vector {
    const char* challenge;
    const char* passPhrase;
    const char* words;
};

const Vector Vectors[] = {
    {"otp-md4 1 test", "This is a test.", "card sad mini rye col kin"},
    {"otp-md4 99 test", "This is a test.", "note out ibis sink nave mode"},
    {"otp-md4 1 alpha1", "AbCdEfGhIjK", "chew grim wu hang buck said"},
    {"otp-md4 99 alpha1", "AbCdEfGhIjK", "roil free cog hunk wait coca"},
    {"otp-md4 1 correct", "OTP's are good", "gist amos moot aids food seem"},
    {"otp-md4 99 correct", "OTP's are good", "tag slow nov min wool keno"},
    {"otp-md5 1 test", "This is a test.", "ease oil fum cure awry avis"},
    {"otp-md5 99 test", "This is a test.", "bail tuft bits gang chef thy"},
    {"otp-md5 1 alpha1", "AbCdEfGhIjK", "fact hoof at fist site kent"},
    {"otp-md5 99 alpha1", "AbCdEfGhIjK", "bode hop jake stow jut rap"},
    {"otp-md5 1 correct", "OTP's are good", "skim cult lob slam poe howl"},
    {"otp-md5 99 correct", "OTP's are good", "long ivy july ajar bond lee"},
};

TEST(CliProgram, GivesTheRfcVectors) {
    for (const Vector& vector : Vectors) {
        SCOPED_TRACE(vector.challenge);
        ExpectSuccess(RunCli({vector.challenge}, std::string(vector.passPhrase) + "\n"),
                      std::string(vector.words) + "\n");
    }
}

TEST(CliProgram, ReadsTheChallengeInEveryFormTheCalculatorAccepts) {
    const std::string passPhrase = "This is a test.";
    const std::string md5Words = "bail tuft bits gang chef thy\n";
    const std::string md4Words = "note out ibis sink nave mode\n";
    const struct {
        Arguments arguments;
        std::string out;
    } cases[] = {
        {{"otp-md5", "99", "test"}, md5Words},
        {{"otp-md5 99 test"}, md5Words},
        {{"  OTP-MD5   99 test  ext"}, md5Words},
        {{"otp-md5", "99", "test", "ext"}, md5Words},
        {{"99", "test"}, md5Words},
        {{"-5", "99", "test"}, md5Words},
        {{"-4", "99", "test"}, md4Words},
        {{"--md4", "99 test"}, md4Words},
        {{"99", "test", "--md4"}, md4Words},
        {{"-5", "-4", "99", "test"}, md4Words},  // the last choice wins
        {{"--md4", "--md5", "99", "test"}, md5Words},
        {{"-4", "otp-md5 99 test"}, md5Words},  // the challenge's word wins
        {{"--md5", "otp-md4 99 test"}, md4Words},
        {{"--", "otp-md5", "99", "test"}, md5Words},
        {{"--", "otp-md5", "7", "-seed-"}, EngineResponse("otp-md5 7 -seed-", passPhrase) + "\n"},
        {{"otp-md5 7 Seed"}, EngineResponse("otp-md5 7 Seed", passPhrase) + "\n"},
    };
    for (const auto& [arguments, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, passPhrase + "\n"), out);
    }
}

TEST(CliProgram, TakesTheFirstLineOfThePipeWithoutItsLineEnd) {
    const std::string challenge = "otp-md5 99 test";
    const std::string words = "bail tuft bits gang chef thy\n";
    const struct {
        std::string input;
        std::string out;
    } cases[] = {
        {"This is a test.\n", words},
        {"This is a test.\r\n", words},
        {"This is a test.", words},
        {"This is a test.\nnot the pass phrase\n", words},
        {"This is a test.\r", EngineResponse(challenge, "This is a test.\r") + "\n"},
        {" This is a test. \n", EngineResponse(challenge, " This is a test. ") + "\n"},
        {"caf\xc3\xa9\n", EngineResponse(challenge, "caf\xc3\xa9") + "\n"},
        {"", EngineResponse(challenge, "") + "\n"},
        {"\n", EngineResponse(challenge, "") + "\n"},
        {std::string(5000, 'p') + "\n", EngineResponse(challenge, std::string(5000, 'p')) + "\n"},
    };
    for (const auto& [input, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(input.substr(0, 40)));
        ExpectSuccess(RunCli({challenge}, input), out);
    }
}

TEST(CliProgram, CountListsTheSingleComputationsHighestFirst) {
    const struct {
        Arguments arguments;
        HashAlgorithm algorithm;
        std::int32_t highest;
        const char* seed;
        std::int32_t lowest;
    } cases[] = {
        {{"-n", "5", "otp-md5 10 Ab12"}, MD5, 10, "Ab12", 6},
        {{"--count", "3", "otp-md4", "99", "test"}, MD4, 99, "test", 97},
        {{"--count=4", "-4", "3", "xy"}, MD4, 3, "xy", 1},  // stops at 1
        {{"-n1", "otp-md5 42 seed"}, MD5, 42, "seed", 42},
        {{"-n", "99999999999999999999", "otp-md5 2 seed"}, MD5, 2, "seed", 1},
    };
    for (const auto& [arguments, algorithm, highest, seed, lowest] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        std::string expected;
        for (std::int32_t sequence = highest; sequence >= lowest; --sequence) {
            const std::string challenge = FormatChallenge(algorithm, sequence, seed);
            const ProgramResult single = RunCli({challenge}, "pass\n");
            ASSERT_EQ(single.exitCode, 0);
            expected += std::to_string(sequence) + ": " + single.out;
        }
        ExpectSuccess(RunCli(arguments, "pass\n"), expected);
    }
}

TEST(CliProgram, NextPrintsTheChallengeForTheNextLoginLast) {
    const struct {
        Arguments arguments;
        std::string out;
    } cases[] = {
        {{"--next", "otp-md5 99 test"}, "bail tuft bits gang chef thy\notp-md5 98 test\n"},
        {{"OTP-MD4  0099 Test extra", "--next"},
         EngineResponse("otp-md4 99 Test", "This is a test.") + "\notp-md4 98 Test\n"},
        {{"--next", "-4", "99", "test"}, "note out ibis sink nave mode\notp-md4 98 test\n"},
        {{"--next", "99", "test"}, "bail tuft bits gang chef thy\notp-md5 98 test\n"},
        {{"--next", "-n", "2", "otp-md5 99 test"},
         "99: bail tuft bits gang chef thy\n98: " + EngineResponse("otp-md5 98 test", "This is a test.") +
             "\notp-md5 98 test\n"},
        {{"--next", "otp-md5 1 test"}, "ease oil fum cure awry avis\notp-md5 0 test\n"},
    };
    for (const auto& [arguments, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, "This is a test.\n"), out);
    }
}

TEST(CliProgram, FailsWithTheExitCodeAndMessageForEachError) {
    const std::string invalid = std::string(InvalidChallengeMessage) + "\n";
    const std::string usage = UsageLine;
    const struct {
        Arguments arguments;
        int exitCode;
        const std::string& err;
    } cases[] = {
        {{""}, 1, invalid},
        {{"   "}, 1, invalid},
        {{"otp-md5"}, 1, invalid},
        {{"otp-md5", "99"}, 1, invalid},
        {{"otp-md5 0 ab12"}, 1, invalid},
        {{"otp-md5 2147483648 ab12"}, 1, invalid},
        {{"otp-sha1 99 ab12"}, 1, invalid},
        {{"otp-md5\t99 ab12"}, 1, invalid},
        {{"--", "otp-md5", "-5", "ab12"}, 1, invalid},
        {{}, 2, usage},
        {{"--next", "-4"}, 2, usage},
        {{"--"}, 2, usage},
        {{"--bogus", "99 ab12"}, 2, usage},
        {{"-x", "99 ab12"}, 2, usage},
        {{"99 ab12", "-45"}, 2, usage},
        {{"--md5=yes", "99 ab12"}, 2, usage},
        {{"99 ab12", "-n"}, 2, usage},
        {{"99 ab12", "--count"}, 2, usage},
        {{"-n", "0", "99 ab12"}, 2, usage},
        {{"-n", "-3", "99 ab12"}, 2, usage},
        {{"-n", "+3", "99 ab12"}, 2, usage},
        {{"-n", "1.5", "99 ab12"}, 2, usage},
        {{"-n", "3x", "99 ab12"}, 2, usage},
        {{"--count=", "99 ab12"}, 2, usage},
        {{"-n", "", "99 ab12"}, 2, usage},
    };
    for (const auto& [arguments, exitCode, err] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ProgramResult result = RunCli(arguments, "pass\n");
        EXPECT_EQ(result.exitCode, exitCode);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliProgram, ReportsInputAndOutputThatFail) {
    // A directory cannot be read as the pass phrase; /dev/full takes no output.
    const ProgramResult unreadable = RunProgram("/bin/sh", {"-c", "exec \"$0\" 99 ab12 </", CliPath}, "");
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err, "Cannot read the pass phrase.\n");
    EXPECT_EQ(unreadable.out, "");

    const ProgramResult unwritable = RunProgram("/bin/sh", {"-c", "exec \"$0\" 99 ab12 >/dev/full", CliPath}, "\n");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err, "Cannot write the output.\n");
}

// Keeping 2^31 - 1 keys takes 16 GiB, more than a 1 GiB address space holds.
// AddressSanitizer cannot run in so small a space at all.
TEST(CliProgram, ReportsACountTooLargeForMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs a limited address space";
#endif
    const ProgramResult result = RunProgram(
        "/bin/sh", {"-c", "ulimit -v 1048576 && exec \"$0\" -n 2147483647 2147483647 ab12", CliPath}, "pass\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, std::string(KeyCrunchFailedMessage) + "\n");
    EXPECT_EQ(result.out, "");
}

TEST(CliProgram, HelpAndVersionGoToStandardOutput) {
    const ProgramResult help = RunCli({"--help"}, "");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with(UsageLine)) << help.out;
    EXPECT_EQ(help.err, "");

    const std::string version = "zorvan-cli " ZORVAN_VERSION "\n";
    ExpectSuccess(RunCli({"--version"}, ""), version);
    ExpectSuccess(RunCli({"otp-md5 99 ab12", "--version", "--bogus"}, ""), version);
}

}  // namespace
}  // namespace zorvan::cli::test
