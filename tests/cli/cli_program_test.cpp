// Runs the real zorvan-cli with the pass phrase on a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/pass_phrase_reader.h"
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
    const char* hex;
};

const Vector Vectors[] = {
    {"otp-md4 1 test", "This is a test.", "card sad mini rye col kin", "6347 3ef0 1cd0 b444"},
    {"otp-md4 99 test", "This is a test.", "note out ibis sink nave mode", "c5e6 1277 6e6c 237a"},
    {"otp-md4 1 alpha1", "AbCdEfGhIjK", "chew grim wu hang buck said", "65d2 0d19 49b5 f7ab"},
    {"otp-md4 99 alpha1", "AbCdEfGhIjK", "roil free cog hunk wait coca", "d150 c82c ce6f 62d1"},
    {"otp-md4 1 correct", "OTP's are good", "gist amos moot aids food seem", "8c09 92fb 2508 47b1"},
    {"otp-md4 99 correct", "OTP's are good", "tag slow nov min wool keno", "3f3b f4b4 145f d74b"},
    {"otp-md5 1 test", "This is a test.", "ease oil fum cure awry avis", "7965 e054 36f5 029f"},
    {"otp-md5 99 test", "This is a test.", "bail tuft bits gang chef thy", "50fe 1962 c496 5880"},
    {"otp-md5 1 alpha1", "AbCdEfGhIjK", "fact hoof at fist site kent", "7cd3 4c10 40ad d14b"},
    {"otp-md5 99 alpha1", "AbCdEfGhIjK", "bode hop jake stow jut rap", "5aa3 7a81 f212 146c"},
    {"otp-md5 1 correct", "OTP's are good", "skim cult lob slam poe howl", "ddcd ac95 6f23 4937"},
    {"otp-md5 99 correct", "OTP's are good", "long ivy july ajar bond lee", "b203 e28f a525 be47"},
    {"otp-sha1 1 test", "This is a test.", "cart otto hive ode vat nut", "63d9 3663 9734 385b"},
    {"otp-sha1 99 test", "This is a test.", "gaff wait skid gig sky eyed", "87fe c776 8b73 ccf9"},
    {"otp-sha1 1 alpha1", "AbCdEfGhIjK", "rite take geld cost tune reck", "d07c e229 b5cf 119b"},
    {"otp-sha1 99 alpha1", "AbCdEfGhIjK", "may star tin lyon veda stan", "27bc 7103 5aaf 3dc6"},
    {"otp-sha1 1 correct", "OTP's are good", "flit dose also mew drum defy", "82ae b52d 9437 74e4"},
    {"otp-sha1 99 correct", "OTP's are good", "aura aloe hurl wing berg wait", "4f29 6a74 fe15 67ec"},
};

TEST(CliProgram, GivesTheRfcVectorsInWordsAndInHex) {
    for (const Vector& vector : Vectors) {
        SCOPED_TRACE(vector.challenge);
        const std::string input = std::string(vector.passPhrase) + "\n";
        ExpectSuccess(RunCli({vector.challenge}, input), std::string(vector.words) + "\n");
        ExpectSuccess(RunCli({"-x", vector.challenge}, input), std::string(vector.hex) + "\n");
        ExpectSuccess(RunCli({"--hex", vector.challenge}, input), std::string(vector.hex) + "\n");
    }
}

TEST(CliProgram, ReadsEveryChallengeFormAndTheWordWinsOverTheOption) {
    const std::string passPhrase = "This is a test.";
    const std::string md5Words = "bail tuft bits gang chef thy\n";
    const std::string md4Words = "note out ibis sink nave mode\n";
    const std::string sha1Words = "gaff wait skid gig sky eyed\n";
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
        {{"--sha1", "99", "test"}, sha1Words},
        {{"-5", "-4", "99", "test"}, md4Words},  // the last choice wins
        {{"--md4", "--sha1", "--md5", "99", "test"}, md5Words},
        {{"otp-sha1 99 test"}, sha1Words},
        {{"  OTP-Sha1  99   test ext"}, sha1Words},
        {{"s/key 99 test"}, md4Words},
        {{"S/KEY", "99", "test"}, md4Words},
        {{"-4", "otp-md5 99 test"}, md5Words},  // the challenge's word wins
        {{"--md5", "otp-md4 99 test"}, md4Words},
        {{"--sha1", "otp-md5 99 test"}, md5Words},
        {{"--sha1", "s/key 99 test"}, md4Words},
        {{"-4", "otp-sha1 99 test"}, sha1Words},
        {{"--", "otp-md5", "99", "test"}, md5Words},
        {{"--", "otp-md5", "7", "-seed-"}, EngineResponse("otp-md5 7 -seed-", passPhrase) + "\n"},
        {{"otp-md5 7 Seed"}, EngineResponse("otp-md5 7 Seed", passPhrase) + "\n"},
        {{"s/key 0099 Seed"}, EngineResponse("otp-md4 99 Seed", passPhrase) + "\n"},
    };
    for (const auto& [arguments, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, passPhrase + "\n"), out);
    }
}

TEST(CliProgram, TakesTheFirstLineOfThePipeWithoutItsLineEnd) {
    const std::string challenge = "otp-md5 99 test";
    const std::string words = "bail tuft bits gang chef thy\n";
    const std::string longest(LongestPassPhrase, 'p');
    const struct {
        std::string input;
        std::string out;
    } cases[] = {
        {"This is a test.\n", words},
        {"This is a test.\r\n", words},
        {"This is a test.", words},
        {"This is a test.\nnot the pass phrase\n", words},
        {"This is a test.\n\0\n", words},  // a NUL after the line is never read as part of it
        {"This is a test.\r", EngineResponse(challenge, "This is a test.\r") + "\n"},
        {" This is a test. \n", EngineResponse(challenge, " This is a test. ") + "\n"},
        {"caf\xc3\xa9\n", EngineResponse(challenge, "caf\xc3\xa9") + "\n"},
        {"\n", EngineResponse(challenge, "") + "\n"},
        {"\r\n", EngineResponse(challenge, "") + "\n"},
        {std::string(5000, 'p') + "\n", EngineResponse(challenge, std::string(5000, 'p')) + "\n"},
        {longest + "\r\n", EngineResponse(challenge, longest) + "\n"},
        {longest, EngineResponse(challenge, longest) + "\n"},
    };
    for (const auto& [input, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(input.substr(0, 40)) + " of " + std::to_string(input.size()));
        ExpectSuccess(RunCli({challenge}, input), out);
    }
}

TEST(CliProgram, CountListsTheSingleComputationsHighestFirst) {
    const struct {
        Arguments arguments;
        const char* word;
        std::int32_t highest;
        const char* seed;
        std::int32_t lowest;
        Arguments form;
    } cases[] = {
        {{"-n", "5", "otp-md5 10 Ab12"}, "otp-md5", 10, "Ab12", 6, {}},
        {{"--count", "3", "otp-md4", "99", "test"}, "otp-md4", 99, "test", 97, {}},
        {{"--count=4", "-4", "3", "xy"}, "otp-md4", 3, "xy", 1, {}},  // stops at 1
        {{"-n1", "otp-md5 42 seed"}, "otp-md5", 42, "seed", 42, {}},
        {{"-n", "99999999999999999999", "otp-md5 2 seed"}, "otp-md5", 2, "seed", 1, {}},
        {{"-xn", "3", "otp-sha1 99 test"}, "otp-sha1", 99, "test", 97, {"-x"}},
        {{"--hex", "-n", "12", "--sha1", "11 Ab"}, "otp-sha1", 11, "Ab", 1, {"-x"}},
        {{"-n", "4", "s/key 30 ab"}, "otp-md4", 30, "ab", 27, {}},
    };
    for (const auto& [arguments, word, highest, seed, lowest, form] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        std::string expected;
        for (std::int32_t sequence = highest; sequence >= lowest; --sequence) {
            Arguments single = form;
            single.push_back(std::string(word) + " " + std::to_string(sequence) + " " + seed);
            const ProgramResult result = RunCli(single, "pass\n");
            ASSERT_EQ(result.exitCode, 0);
            expected += std::to_string(sequence) + ": " + result.out;
        }
        ExpectSuccess(RunCli(arguments, "pass\n"), expected);
    }
}

// Ten million keys took 80 MB when each was kept; the list must come out
// whole in a small fraction of that. MD4, hex and a drained pipe keep the run
// short.
TEST(CliProgram, ListsTenMillionResponsesInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    // The unoptimised sanitizer build takes some 10 us a step, and the list
    // takes twenty million steps. The walk's own checks run there in the
    // ResponseChain tests.
    GTEST_SKIP() << "twenty million steps take minutes in the sanitizer build";
#endif
    constexpr std::int32_t count = 10'000'000;
    std::int64_t lines = 0;
    std::string firstLine;
    std::string lastLine;
    std::string current;
    const ProgramResult result =
        RunCli({"-4x", "-n", std::to_string(count), "otp-md4 10000000 ab12"}, "pass\n", [&](std::string_view piece) {
            for (const char byte : piece) {
                if (byte != '\n') {
                    current += byte;
                    continue;
                }
                if (lines++ == 0)
                    firstLine = current;
                lastLine.swap(current);
                current.clear();
            }
        });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(lines, count);
    EXPECT_EQ(current, "");
    EXPECT_EQ(firstLine, "10000000: " + RunCli({"-4x", "otp-md4 10000000 ab12"}, "pass\n").out.substr(0, 19));
    EXPECT_EQ(lastLine, "1: " + RunCli({"-4x", "otp-md4 1 ab12"}, "pass\n").out.substr(0, 19));

    const long keptKeysKilobytes = 8L * count / 1024;
    EXPECT_LT(result.peakResidentKilobytes, keptKeysKilobytes / 4)
        << "peak resident size " << result.peakResidentKilobytes << " KiB";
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
        {{"--next", "OTP-SHA1 99 test"}, "gaff wait skid gig sky eyed\notp-sha1 98 test\n"},
        {{"--next", "--sha1", "-x", "99 test"}, "87fe c776 8b73 ccf9\notp-sha1 98 test\n"},
        {{"--next", "S/Key  99  test"}, "note out ibis sink nave mode\notp-md4 98 test\n"},
    };
    for (const auto& [arguments, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, "This is a test.\n"), out);
    }
}

TEST(CliProgram, FailsWithTheExitCodeAndAMessageThatSaysWhy) {
    const std::string invalid = "zorvan-cli: Invalid OTP challenge.\n";
    auto usage = [](const std::string& problem) { return "zorvan-cli: " + problem + "\n" + UsageText; };
    const struct {
        Arguments arguments;
        std::string input;
        int exitCode;
        std::string err;
    } cases[] = {
        {{""}, "pass\n", 1, invalid},
        {{"   "}, "pass\n", 1, invalid},
        {{"otp-md5"}, "pass\n", 1, invalid},
        {{"otp-md5", "99"}, "pass\n", 1, invalid},
        {{"otp-md5 0 ab12"}, "pass\n", 1, invalid},
        {{"otp-md5 2147483648 ab12"}, "pass\n", 1, invalid},
        {{"otp-sha1 0 ab12"}, "pass\n", 1, invalid},
        {{"otp-sha1 99"}, "pass\n", 1, invalid},
        {{"s/key"}, "pass\n", 1, invalid},
        {{"otp-sha1 otp-md5 99 ab12"}, "pass\n", 1, invalid},
        {{"otp-sha256 99 ab12"}, "pass\n", 1, invalid},
        {{"otp-sha1\t99 ab12"}, "pass\n", 1, invalid},
        {{"otp-md5\t99 ab12"}, "pass\n", 1, invalid},
        {{"--", "otp-md5", "-5", "ab12"}, "pass\n", 1, invalid},
        {{"99 ab12"}, "", 1, "zorvan-cli: No pass phrase was given.\n"},
        {{"99 ab12"}, std::string("abc\0def\n", 8), 1, "zorvan-cli: The pass phrase holds a NUL byte.\n"},
        {{"99 ab12"}, std::string("\0\n", 2), 1, "zorvan-cli: The pass phrase holds a NUL byte.\n"},
        {{"99 ab12"},
         std::string(LongestPassPhrase + 1, 'p') + "\n",
         1,
         "zorvan-cli: The pass phrase is longer than 1 MiB.\n"},
        {{"99 ab12"}, std::string(20'000'000, 'p') + "\n", 1, "zorvan-cli: The pass phrase is longer than 1 MiB.\n"},
        {{}, "pass\n", 2, usage("no challenge given")},
        {{"--next", "-4"}, "pass\n", 2, usage("no challenge given")},
        {{"--bogus", "99 ab12"}, "pass\n", 2, usage("unknown option '--bogus'")},
        {{"-4y", "99 ab12"}, "pass\n", 2, usage("unknown option '-y'")},
        {{"--md5=yes", "99 ab12"}, "pass\n", 2, usage("option '--md5' takes no value")},
        {{"99 ab12", "-n"}, "pass\n", 2, usage("option '-n' needs a COUNT")},
        {{"-n", "0", "99 ab12"}, "pass\n", 2, usage("invalid COUNT '0': a whole number of at least 1 is needed")},
    };
    for (const auto& [arguments, input, exitCode, err] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments) + " " + ::testing::PrintToString(input.substr(0, 10)));
        const ProgramResult result = RunCli(arguments, input);
        EXPECT_EQ(result.exitCode, exitCode);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliProgram, ReportsInputAndOutputThatFailWithTheReason) {
    // A directory cannot be read as the pass phrase; /dev/full takes no output.
    const ProgramResult unreadable = RunProgram("/bin/sh", {"-c", "exec \"$0\" 99 ab12 </", CliPath}, "");
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err, "zorvan-cli: Cannot read the pass phrase: Is a directory.\n");
    EXPECT_EQ(unreadable.out, "");

    const ProgramResult unwritable = RunProgram("/bin/sh", {"-c", "exec \"$0\" 99 ab12 >/dev/full", CliPath}, "\n");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err, "zorvan-cli: Cannot write the output: No space left on device.\n");
}

TEST(CliProgram, HelpListsEveryOptionAndGoesToStandardOutput) {
    const ProgramResult help = RunCli({"--help"}, "");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with(UsageText)) << help.out;
    EXPECT_EQ(help.err, "");
    for (const char* shown : {"-4, --md4", "-5, --md5", "--sha1", "-x, --hex", "-n, --count COUNT", "--next",
                              "-h, --help", "--version", "\"otp-sha1\"", "\"s/key\"", "Pass phrase: ", "1 MiB"}) {
        EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
    }
    ExpectSuccess(RunCli({"-h"}, ""), help.out);

    const std::string version = "zorvan-cli " ZORVAN_VERSION "\n";
    ExpectSuccess(RunCli({"--version"}, ""), version);
    ExpectSuccess(RunCli({"otp-md5 99 ab12", "--version", "--bogus"}, ""), version);
}

}  // namespace
}  // namespace zorvan::cli::test
