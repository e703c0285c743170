// Runs the real zorvan-cli with the pass phrase on a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/challenge_messages.h"
#include "cli/command_line.h"
#include "cli/pass_phrase_reader.h"
#include "engine/challenge.h"
#include "engine/otp_challenge.h"
#include "tests/cli/run_program.h"

namespace zorvan::cli::test {
namespace {

using Arguments = std::vector<std::string>;

// What ComputeResponse gives: the single computation that every line of
// zorvan-cli must agree with. It takes the seed as given, so the challenges
// given to it carry their seeds in lower case.
std::string EngineResponse(const std::string& challenge, const std::string& passPhrase) {
    const ComputeResult result = ComputeResponse(challenge.c_str(), passPhrase.c_str(), MD5, false);
    EXPECT_EQ(result.status, ComputeStatus::Ok) << challenge;
    return result.response;
}

// The line that follows a response whose sequence number is below 10.
std::string LowSequenceLine(std::int32_t sequence) {
    return "zorvan-cli: sequence number " + std::to_string(sequence) +
           " is low; re-initialise the sequence soon (--init).\n";
}

// The line before the response to a challenge whose seed RFC 2289 does not
// allow.
const std::string SeedWarning = "zorvan-cli: " + std::string(UnusualSeedWarning) + "\n";

void ExpectSuccess(const ProgramResult& result, const std::string& out, const std::string& err = "") {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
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
    {"otp-md4 1 test", "This is a test.", "CARD SAD MINI RYE COL KIN", "6347 3ef0 1cd0 b444"},
    {"otp-md4 99 test", "This is a test.", "NOTE OUT IBIS SINK NAVE MODE", "c5e6 1277 6e6c 237a"},
    {"otp-md4 1 alpha1", "AbCdEfGhIjK", "CHEW GRIM WU HANG BUCK SAID", "65d2 0d19 49b5 f7ab"},
    {"otp-md4 99 alpha1", "AbCdEfGhIjK", "ROIL FREE COG HUNK WAIT COCA", "d150 c82c ce6f 62d1"},
    {"otp-md4 1 correct", "OTP's are good", "GIST AMOS MOOT AIDS FOOD SEEM", "8c09 92fb 2508 47b1"},
    {"otp-md4 99 correct", "OTP's are good", "TAG SLOW NOV MIN WOOL KENO", "3f3b f4b4 145f d74b"},
    {"otp-md5 1 test", "This is a test.", "EASE OIL FUM CURE AWRY AVIS", "7965 e054 36f5 029f"},
    {"otp-md5 99 test", "This is a test.", "BAIL TUFT BITS GANG CHEF THY", "50fe 1962 c496 5880"},
    {"otp-md5 1 alpha1", "AbCdEfGhIjK", "FACT HOOF AT FIST SITE KENT", "7cd3 4c10 40ad d14b"},
    {"otp-md5 99 alpha1", "AbCdEfGhIjK", "BODE HOP JAKE STOW JUT RAP", "5aa3 7a81 f212 146c"},
    {"otp-md5 1 correct", "OTP's are good", "SKIM CULT LOB SLAM POE HOWL", "ddcd ac95 6f23 4937"},
    {"otp-md5 99 correct", "OTP's are good", "LONG IVY JULY AJAR BOND LEE", "b203 e28f a525 be47"},
    {"otp-sha1 1 test", "This is a test.", "CART OTTO HIVE ODE VAT NUT", "63d9 3663 9734 385b"},
    {"otp-sha1 99 test", "This is a test.", "GAFF WAIT SKID GIG SKY EYED", "87fe c776 8b73 ccf9"},
    {"otp-sha1 1 alpha1", "AbCdEfGhIjK", "RITE TAKE GELD COST TUNE RECK", "d07c e229 b5cf 119b"},
    {"otp-sha1 99 alpha1", "AbCdEfGhIjK", "MAY STAR TIN LYON VEDA STAN", "27bc 7103 5aaf 3dc6"},
    {"otp-sha1 1 correct", "OTP's are good", "FLIT DOSE ALSO MEW DRUM DEFY", "82ae b52d 9437 74e4"},
    {"otp-sha1 99 correct", "OTP's are good", "AURA ALOE HURL WING BERG WAIT", "4f29 6a74 fe15 67ec"},
};

TEST(CliProgram, GivesTheRfcVectorsInWordsAndInHex) {
    for (const Vector& vector : Vectors) {
        SCOPED_TRACE(vector.challenge);
        const std::string input = std::string(vector.passPhrase) + "\n";
        const std::string err =
            std::string(vector.challenge).find(" 1 ") != std::string::npos ? LowSequenceLine(1) : "";
        ExpectSuccess(RunCli({vector.challenge}, input), std::string(vector.words) + "\n", err);
        ExpectSuccess(RunCli({"-x", vector.challenge}, input), std::string(vector.hex) + "\n", err);
        ExpectSuccess(RunCli({"--hex", vector.challenge}, input), std::string(vector.hex) + "\n", err);
    }
}

TEST(CliProgram, ReadsEveryChallengeFormAndTheWordWinsOverTheOption) {
    const std::string passPhrase = "This is a test.";
    const std::string md5Words = "BAIL TUFT BITS GANG CHEF THY\n";
    const std::string md4Words = "NOTE OUT IBIS SINK NAVE MODE\n";
    const std::string sha1Words = "GAFF WAIT SKID GIG SKY EYED\n";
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
        {{"s/key 0099 Seed"}, EngineResponse("otp-md4 99 Seed", passPhrase) + "\n"},
    };
    for (const auto& [arguments, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, passPhrase + "\n"), out);
    }
    // After "--" a word that begins with '-' is a word, here a seed RFC 2289
    // does not allow.
    ExpectSuccess(RunCli({"--", "otp-md5", "17", "-seed-"}, passPhrase + "\n"),
                  EngineResponse("otp-md5 17 -seed-", passPhrase) + "\n", SeedWarning);
}

// RFC 2289's seeds are case insensitive: "KE1234" is hashed as "ke1234",
// where the calculator hashes the seed as given. RFC 1760 has no such rule,
// so an s/key seed keeps its case. Only the letters A to Z are lowered.
TEST(CliProgram, LowersTheSeedOfAnOtpChallengeAndKeepsAnSKeySeed) {
    const std::string passPhrase = "This is a test.";
    const std::string md5Words = "BAIL TUFT BITS GANG CHEF THY\n";
    const std::string md4Words = "NOTE OUT IBIS SINK NAVE MODE\n";
    const std::string sKeyWords = EngineResponse("otp-md4 99 TEST", passPhrase) + "\n";
    ASSERT_NE(sKeyWords, md4Words);
    const struct {
        Arguments arguments;
        std::string out;
    } cases[] = {
        {{"otp-md5 99 TeSt"}, md5Words},
        {{"otp-md4 99 TEST"}, md4Words},
        {{"OTP-SHA1 99 TEST"}, "GAFF WAIT SKID GIG SKY EYED\n"},
        {{"99 TEST"}, md5Words},
        {{"-4", "99 TEST"}, md4Words},
        {{"-x", "otp-md5 99 TEST"}, "50fe 1962 c496 5880\n"},
        {{"-n", "2", "otp-md5 99 TEST"},
         "99: " + md5Words + "98: " + EngineResponse("otp-md5 98 test", passPhrase) + "\n"},
        {{"--next", "otp-md5 99 KE1234"}, EngineResponse("otp-md5 99 ke1234", passPhrase) + "\notp-md5 98 ke1234\n"},
        {{"s/key 99 TEST"}, sKeyWords},
        {{"--next", "S/KEY 99 TEST"}, sKeyWords + "s/key 98 TEST\n"},
    };
    for (const auto& [arguments, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, passPhrase + "\n"), out);
    }
    ExpectSuccess(RunCli({"otp-md5 17 \xc3\x84Z"}, passPhrase + "\n"),
                  EngineResponse("otp-md5 17 \xc3\x84z", passPhrase) + "\n", SeedWarning);
}

// The seed and the pass phrase in UTF-8, whatever the system's own code
// page; the seed is lowered in its ASCII letters alone, and warned of, as no
// seed RFC 2289 allows.
TEST(CliProgram, TakesTheSeedAndThePassPhraseAsUtf8) {
    const struct {
        std::string challenge;
        std::string lowered;
        std::string passPhrase;
    } cases[] = {
        {"otp-md5 99 \xc3\x84Z", "otp-md5 99 \xc3\x84z",
         "Gr\xc3\xbc\xc3\x9f\x65 aus K\xc3\xb6ln"},  // ÄZ, Grüße aus Köln
        {"otp-md5 99 \xd0\x96\xd0\xba", "otp-md5 99 \xd0\x96\xd0\xba",
         "\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c"},                                 // Жк, пароль
        {"otp-md5 99 AB\xe2\x82\xac", "otp-md5 99 ab\xe2\x82\xac", "10 \xe2\x82\xac a day"},  // AB€, 10 € a day
    };
    for (const auto& [challenge, lowered, passPhrase] : cases) {
        SCOPED_TRACE(challenge);
        ExpectSuccess(RunCli({challenge}, passPhrase + "\n"), EngineResponse(lowered, passPhrase) + "\n", SeedWarning);
    }
}

TEST(CliProgram, TakesTheFirstLineOfThePipeWithoutItsLineEnd) {
    const std::string challenge = "otp-md5 99 test";
    const std::string words = "BAIL TUFT BITS GANG CHEF THY\n";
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
        // Ctrl+Z, which ends a text stream on Windows
        {"This is\x1a a test.\n", EngineResponse(challenge, "This is\x1a a test.") + "\n"},
        {"\x1a\n", EngineResponse(challenge, "\x1a") + "\n"},
        {std::string(5000, 'p') + "\n", EngineResponse(challenge, std::string(5000, 'p')) + "\n"},
        {longest + "\r\n", EngineResponse(challenge, longest) + "\n"},
        {longest, EngineResponse(challenge, longest) + "\n"},
    };
    for (const auto& [input, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(input.substr(0, 40)) + " of " + std::to_string(input.size()));
        ExpectSuccess(RunCli({challenge}, input), out);
    }
    // An empty line is an empty pass phrase, which a line on standard error
    // says: a response for it is most likely a wrong one.
    const std::string empty = "zorvan-cli: the pass phrase is empty; the response is for an empty pass phrase.\n";
    for (const char* input : {"\n", "\r\n"}) {
        ExpectSuccess(RunCli({challenge}, input), EngineResponse(challenge, "") + "\n", empty);
    }
    const ProgramResult init = RunCli({"--init", "otp-md5 499 ke1234 ext"}, "\n\n");
    EXPECT_EQ(init.exitCode, 0);
    EXPECT_EQ(init.err, empty);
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
        {{"-n", "4", "s/key 30 Ab"}, "s/key", 30, "Ab", 27, {}},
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
        ExpectSuccess(RunCli(arguments, "pass\n"), expected, lowest < 10 ? LowSequenceLine(lowest) : "");
    }
}

// Ten million keys of 8 bytes, all held at once, would take 80 MB; the list
// must come out whole in a small fraction of that. MD4, hex and a drained
// pipe keep the run short.
TEST(CliProgram, ListsTenMillionResponsesInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    // The unoptimised sanitizer build takes some 10 us a step, and the list
    // takes twenty million steps. The walk's own checks run there in the
    // ResponseChain tests.
    GTEST_SKIP() << "twenty million steps take minutes in the sanitizer build";
#endif
#if defined(_WIN32)
    // wine passes a Windows pipe's every write through its server: the
    // 300 MB of the list take far longer than the test may.
    GTEST_SKIP() << "300 MB through a pipe take many minutes under wine";
#endif
    constexpr std::int32_t Count = 10'000'000;
    std::int64_t lines = 0;
    std::string firstLine;
    std::string lastLine;
    std::string current;
    const ProgramResult result =
        RunCli({"-4x", "-n", std::to_string(Count), "otp-md4 10000000 ab12"}, "pass\n", [&](std::string_view piece) {
            for (const char byte : piece) {
                if (byte != '\n') {
                    current += byte;
                    continue;
                }
                if (lines++ == 0) {
                    firstLine = current;
                }
                lastLine.swap(current);
                current.clear();
            }
        });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, LowSequenceLine(1));
    EXPECT_EQ(lines, Count);
    EXPECT_EQ(current, "");
    EXPECT_EQ(firstLine, "10000000: " + RunCli({"-4x", "otp-md4 10000000 ab12"}, "pass\n").out.substr(0, 19));
    EXPECT_EQ(lastLine, "1: " + RunCli({"-4x", "otp-md4 1 ab12"}, "pass\n").out.substr(0, 19));

    const long keptKeysKilobytes = 8L * Count / 1024;
    EXPECT_LT(result.peakResidentKilobytes, keptKeysKilobytes / 4)
        << "peak resident size " << result.peakResidentKilobytes << " KiB";
}

TEST(CliProgram, NextPrintsTheChallengeForTheNextLoginLast) {
    const struct {
        Arguments arguments;
        std::string out;
    } cases[] = {
        {{"--next", "otp-md5 99 test"}, "BAIL TUFT BITS GANG CHEF THY\notp-md5 98 test\n"},
        {{"OTP-MD4  0099 Test extra", "--next"},
         EngineResponse("otp-md4 99 test", "This is a test.") + "\notp-md4 98 test\n"},
        {{"--next", "-4", "99", "test"}, "NOTE OUT IBIS SINK NAVE MODE\notp-md4 98 test\n"},
        {{"--next", "99", "test"}, "BAIL TUFT BITS GANG CHEF THY\notp-md5 98 test\n"},
        {{"--next", "-n", "2", "otp-md5 99 test"},
         "99: BAIL TUFT BITS GANG CHEF THY\n98: " + EngineResponse("otp-md5 98 test", "This is a test.") +
             "\notp-md5 98 test\n"},

        {{"--next", "OTP-SHA1 99 test"}, "GAFF WAIT SKID GIG SKY EYED\notp-sha1 98 test\n"},
        {{"--next", "--sha1", "-x", "99 test"}, "87fe c776 8b73 ccf9\notp-sha1 98 test\n"},
        {{"--next", "S/Key  99  test"}, "NOTE OUT IBIS SINK NAVE MODE\ns/key 98 test\n"},
    };
    for (const auto& [arguments, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, "This is a test.\n"), out);
    }
}

// A sequence below 10 is said on standard error, after the responses, with
// its number: that of the last response printed. Standard output and the
// exit status stay as they are.
TEST(CliProgram, SaysWhenTheSequenceIsLow) {
    const std::string passPhrase = "This is a test.";
    const struct {
        Arguments arguments;
        std::string out;
        std::string err;
    } cases[] = {
        {{"otp-md5 10 test"}, EngineResponse("otp-md5 10 test", passPhrase) + "\n", ""},
        {{"otp-md5 9 test"}, EngineResponse("otp-md5 9 test", passPhrase) + "\n", LowSequenceLine(9)},
        {{"-x", "otp-md5 1 test"}, "7965 e054 36f5 029f\n", LowSequenceLine(1)},
        {{"-n", "3", "otp-md5 11 test"},
         "11: " + EngineResponse("otp-md5 11 test", passPhrase) +
             "\n10: " + EngineResponse("otp-md5 10 test", passPhrase) +
             "\n9: " + EngineResponse("otp-md5 9 test", passPhrase) + "\n",
         LowSequenceLine(9)},
        {{"--next", "otp-md5 1 test"}, "EASE OIL FUM CURE AWRY AVIS\notp-md5 0 test\n", LowSequenceLine(1)},
        {{"-e", "otp-md5 1 test ext"}, "word:EASE OIL FUM CURE AWRY AVIS\n", LowSequenceLine(1)},
    };
    for (const auto& [arguments, out, err] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, passPhrase + "\n"), out, err);
    }
}

// Hosts do print seeds that RFC 2289 does not allow: the response is given,
// after a line that says so.
TEST(CliProgram, WarnsOfASeedRfc2289DoesNotAllowAndComputesAllTheSame) {
    const std::string passPhrase = "This is a test.";
    const struct {
        std::string seed;
        std::string warned;
    } cases[] = {
        {"abcdefghijklmnop", ""},
        {"a", ""},
        {"abcdefghijklmnopq", SeedWarning},
        {"ke!34", SeedWarning},
        {"ke\t34", SeedWarning},
        {"k\xc3\xa9", SeedWarning},  // ké: arguments are Unicode on Windows, where no other bytes can be given
    };
    for (const auto& [seed, warned] : cases) {
        SCOPED_TRACE(seed);
        const std::string challenge = "otp-md5 99 " + seed;
        ExpectSuccess(RunCli({challenge}, passPhrase + "\n"), EngineResponse(challenge, passPhrase) + "\n", warned);
    }
}

// RFC 2243's examples: "otp-md5 499 ke1234 ext" and "This is a test.",
// re-initialised to "md5 499 ke1235" with the same pass phrase.
TEST(CliProgram, GivesTheRfc2243ExtendedResponses) {
    const std::string challenge = "otp-md5 499 ke1234 ext";
    const std::string initWord = "init-word:BOND FOGY DRAB NE RISE MART:md5 499 ke1235:RED HERD NOW BEAN PA BURG\n";
    const std::string initHex = "init-hex:5bf0 75d9 959d 036f:md5 499 ke1235:3712 dcb4 aa53 16c1\n";
    const std::string same = "This is a test.\n";
    const struct {
        Arguments arguments;
        std::string input;
        std::string out;
    } cases[] = {
        {{"-e", challenge}, same, "word:BOND FOGY DRAB NE RISE MART\n"},
        {{"--extended", "-x", challenge}, same, "hex:5bf0 75d9 959d 036f\n"},
        {{"-e", "OTP-MD5 499 KE1234 EXT"}, same, "word:BOND FOGY DRAB NE RISE MART\n"},
        {{"-e", "otp-md5 499 ke1234 ext,hex,word"}, same, "word:BOND FOGY DRAB NE RISE MART\n"},
        {{"-e", "-n", "2", challenge},
         same,
         "499: word:BOND FOGY DRAB NE RISE MART\n498: word:" + EngineResponse("otp-md5 498 ke1234", "This is a test.") +
             "\n"},
        {{"--init", challenge}, same, initWord},
        {{"--init", "-x", challenge}, same, initHex},
        {{"--init", "-e", "-x", challenge}, same, initHex},
        {{"--init", challenge}, same + same, initWord},  // the new pass phrase given, the same
        {{"--init", challenge}, same + "\n", initWord},  // an empty one keeps the current one
        {{"--init", challenge}, "This is a test.\r\n\r\n", initWord},
        {{"--init", "--new-seed", "KE1235", "--new-sequence", "499", "--md5", challenge}, same, initWord},
        {{"--init", "499 KE1234 ext"}, same, initWord},
    };
    for (const auto& [arguments, input, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments) + " " + ::testing::PrintToString(input));
        ExpectSuccess(RunCli(arguments, input), out);
    }
}

// The new response is the plain response of the new parameters with the new
// pass phrase; the current one that of the challenge with the current one.
TEST(CliProgram, ReinitialisesToNewParametersAndANewPassPhrase) {
    const std::string current = "This is a test.";
    const std::string fresh = "a fresh pass phrase";
    auto plain = [](const std::string& text, const std::string& passPhrase, const Arguments& form = {}) {
        Arguments arguments = form;
        arguments.push_back(text);
        std::string out = RunCli(arguments, passPhrase + "\n").out;
        return out.substr(0, out.size() - 1);
    };
    const struct {
        Arguments arguments;
        std::string out;
    } cases[] = {
        {{"--init", "--sha1", "--new-sequence", "50", "otp-md5 499 ke1234 ext"},
         "init-word:" + plain("otp-md5 499 ke1234", current) + ":sha1 50 ke1235:" + plain("otp-sha1 50 ke1235", fresh)},
        {{"--init", "-x", "otp-sha1 20 Seed0099 ext"},
         "init-hex:" + plain("otp-sha1 20 seed0099", current, {"-x"}) +
             ":sha1 499 seed0100:" + plain("otp-sha1 499 seed0100", fresh, {"-x"})},
        {{"--init", "-4", "otp-md5 3 ke99 ext"},
         "init-word:" + plain("otp-md5 3 ke99", current) + ":md4 499 ke100:" + plain("otp-md4 499 ke100", fresh)},
        {{"--init", "--new-seed", "NewOne", "s/key 30 Seed ext"},
         "init-word:" + plain("s/key 30 Seed", current) + ":md4 499 newone:" + plain("otp-md4 499 newone", fresh)},
        {{"--init", "otp-md5 40 abc ext"},
         "init-word:" + plain("otp-md5 40 abc", current) + ":md5 499 abc1:" + plain("otp-md5 499 abc1", fresh)},
    };
    for (const auto& [arguments, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ExpectSuccess(RunCli(arguments, current + "\n" + fresh + "\n"), out + "\n");
    }
}

TEST(CliProgram, FailsWithTheExitCodeAndAMessageThatSaysWhy) {
    const auto invalid = [](const std::string& reason) {
        return "zorvan-cli: Invalid OTP challenge. " + reason + "\n";
    };
    const std::string noSequence = invalid("It has no sequence number.");
    const std::string used = invalid("Its sequence number is 0: the sequence is used up.");
    const std::string noSeed = invalid("It has no seed.");
    const auto notSequence = [&](const std::string& token) {
        return invalid("'" + token + "' is not a sequence number: a plain decimal from 1 to 2147483647 is needed.");
    };
    auto usage = [](const std::string& problem) { return "zorvan-cli: " + problem + "\n" + UsageText; };
    const struct {
        Arguments arguments;
        std::string input;
        int exitCode;
        std::string err;
    } cases[] = {
        {{""}, "pass\n", 1, noSequence},
        {{"   "}, "pass\n", 1, noSequence},
        {{"otp-md5"}, "pass\n", 1, noSequence},
        {{"s/key"}, "pass\n", 1, noSequence},
        {{"otp-md5", "99"}, "pass\n", 1, noSeed},
        {{"otp-sha1 99"}, "pass\n", 1, noSeed},
        {{"otp-md5 0 ab12"}, "pass\n", 1, used},
        {{"otp-sha1 000 ab12"}, "pass\n", 1, used},
        // The calculator reads these as C's strtol would, wrapping; here only
        // a plain decimal within a host's range is a sequence number.
        {{"otp-md5 2147483648 ab12"}, "pass\n", 1, notSequence("2147483648")},
        {{"otp-md5 4294967395 test"}, "pass\n", 1, notSequence("4294967395")},
        {{"99999999999999999999 test"}, "pass\n", 1, notSequence("99999999999999999999")},
        {{"otp-md5 99x ab12"}, "pass\n", 1, notSequence("99x")},
        {{"otp-md5 1e3 ab12"}, "pass\n", 1, notSequence("1e3")},
        {{"otp-md5 +5 ab12"}, "pass\n", 1, notSequence("+5")},
        {{"otp-md5 -5 ab12"}, "pass\n", 1, notSequence("-5")},
        {{"--", "otp-md5", "-5", "ab12"}, "pass\n", 1, notSequence("-5")},
        {{"otp-sha1 otp-md5 99 ab12"}, "pass\n", 1, notSequence("otp-md5")},
        {{"otp-md5\t99 ab12"}, "pass\n", 1, notSequence("otp-md5\t99")},
        {{"otp-md5 \t99 ab12"}, "pass\n", 1, notSequence("\t99")},
        {{"md5 99 ab12"}, "pass\n", 1, notSequence("md5")},
        {{"otp-sha256 99 ab12"},
         "pass\n",
         1,
         invalid("The algorithm 'otp-sha256' is not supported: otp-md4, otp-md5, otp-sha1 and s/key are.")},
        {{"OTP-SHA512 99 ab12"},
         "pass\n",
         1,
         invalid("The algorithm 'OTP-SHA512' is not supported: otp-md4, otp-md5, otp-sha1 and s/key are.")},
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
        {{"-e", "otp-md5 499 ke1234"}, "pass\n", 1, "zorvan-cli: " + std::string(NotExtendedMessage) + "\n"},
        {{"--init", "otp-md5 499 ke1234 extra"}, "pass\n", 1, "zorvan-cli: " + std::string(NotExtendedMessage) + "\n"},
        {{"--init", "--new-seed", "KE1234", "otp-md5 499 ke1234 ext"},
         "pass\n",
         1,
         "zorvan-cli: The new seed 'ke1234' is the current one: a new sequence needs a new seed.\n"},
        {{"--init", "otp-md5 499 abcdefghijklmnop ext"},
         "pass\n",
         1,
         "zorvan-cli: The new seed 'abcdefghijklmnop1' is not 1 to 16 letters and digits. Give one with "
         "--new-seed.\n"},
        {{"--init", "otp-md5 499 ke.1 ext"},
         "pass\n",
         1,
         "zorvan-cli: The new seed 'ke.2' is not 1 to 16 letters and digits. Give one with --new-seed.\n"},
        {{"--init", "otp-md5 499 ke1234 ext"},
         "This is a test.\nshort\n",
         1,
         "zorvan-cli: The new pass phrase is shorter than 10 characters, the least RFC 2289 allows.\n"},
        {{"--init", "otp-md5 499 ke1234 ext"},
         std::string("This is a test.\nnew pass\0phrase\n", 32),
         1,
         "zorvan-cli: The new pass phrase holds a NUL byte.\n"},
        {{"--init", "otp-md5 499 ke1234 ext"}, "", 1, "zorvan-cli: No pass phrase was given.\n"},
        {{"--init", "-n", "2", "otp-md5 499 ke1234 ext"},
         "pass\n",
         2,
         usage("--init takes no --count: a re-initialisation is one response")},
        {{"--init", "--next", "otp-md5 499 ke1234 ext"},
         "pass\n",
         2,
         usage("--init takes no --next: the host prints the new sequence's challenge")},
        {{"--new-seed", "ke1235", "otp-md5 499 ke1234 ext"}, "pass\n", 2, usage("option '--new-seed' needs --init")},
        {{"--init", "--new-sequence", "0", "otp-md5 499 ke1234 ext"},
         "pass\n",
         2,
         usage("invalid N '0': a whole number from 1 to 2147483647 is needed")},
    };
    for (const auto& [arguments, input, exitCode, err] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments) + " " + ::testing::PrintToString(input.substr(0, 10)));
        const ProgramResult result = RunCli(arguments, input);
        EXPECT_EQ(result.exitCode, exitCode);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliProgram, HelpListsEveryOptionAndGoesToStandardOutput) {
    const ProgramResult help = RunCli({"--help"}, "");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with(UsageText)) << help.out;
    EXPECT_EQ(help.err, "");
    for (const char* shown : {"-4, --md4", "-5, --md5", "--sha1", "-x, --hex", "-e, --extended", "-n, --count COUNT",
                              "--next", "--init", "--new-sequence N", "--new-seed SEED", "-h, --help", "--version",
                              "\"otp-sha1\"", "\"s/key\"", "Pass phrase: ", "New pass phrase: ", "Again: ", "1 MiB"}) {
        EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
    }
    ExpectSuccess(RunCli({"-h"}, ""), help.out);

    // As GNU and BSD tools give it: the version, the licence, the home page.
    const std::string version = "zorvan-cli " ZORVAN_VERSION
                                "\n"
                                "Copyright (c) 2026 the Zorvan developers\n"
                                "Licence: MIT. Free to use, copy, change and pass on; no warranty.\n"
                                "Home page: " ZORVAN_HOMEPAGE_URL "\n";
    ExpectSuccess(RunCli({"--version"}, ""), version);
    ExpectSuccess(RunCli({"otp-md5 99 ab12", "--version", "--bogus"}, ""), version);
}

}  // namespace
}  // namespace zorvan::cli::test
