#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/challenge.h"
#include "engine/key_crunch.h"
#include "engine/six_words.h"
#include "hex.h"
#include "tests/support/allocation_watch.h"

namespace zorvan {
namespace {

using testing::AllocationWatch;

constexpr const char* PassPhrase = "";  // an empty pass phrase is accepted

TEST(ComputeResponse, ParsesAndRewritesChallenges) {
    constexpr ComputeStatus Ok = ComputeStatus::Ok;
    constexpr ComputeStatus Invalid = ComputeStatus::InvalidChallenge;
    const struct {
        const char* text;
        HashAlgorithm preferred;
        ComputeStatus status;
        HashAlgorithm algorithm = AlgorithmUnspecified;
        std::int32_t sequence = 0;
        const char* seed = "";
        const char* rewritten = "";
    } cases[] = {
        {"", MD5, Invalid},
        {"     ", MD5, Invalid},
        {"otp-md5", MD5, Invalid},
        {"otp-md5 99", MD5, Invalid},
        {"otp-md5 99   ", MD5, Invalid},
        {"otp-md5 0 ab12", MD5, Invalid},
        {"otp-md5 -5 ab12", MD5, Invalid},
        {"otp-md5\t99 ab12", MD5, Invalid},  // the tab does not separate
        {"otp-sha1 99 ab12", MD5, Invalid},  // read as the number 0
        {"otp-md5x 99 ab12", MD5, Invalid},
        {"otp-md5 2147483648 ab12", MD5, Invalid},  // wraps to a negative number
        {"otp-md5 4294967295 ab12", MD5, Invalid},  // wraps to -1
        {"OTP-MD4 99 Ab12", MD5, Ok, MD4, 99, "Ab12", "otp-md4 98 Ab12"},
        {"oTp-Md5 99 Ab12", MD4, Ok, MD5, 99, "Ab12", "otp-md5 98 Ab12"},
        {"99 ab12", MD5, Ok, MD5, 99, "ab12", "otp-md5 98 ab12"},
        {"99 ab12", MD4, Ok, MD4, 99, "ab12", "otp-md4 98 ab12"},
        {"5 ab12", HashAlgorithm(0), Ok, HashAlgorithm(0), 5, "ab12", "otp-md5 4 ab12"},
        {"otp-md5 12abc ab12", MD5, Ok, MD5, 12, "ab12", "otp-md5 11 ab12"},
        {"otp-md5 +5 ab12", MD5, Ok, MD5, 5, "ab12", "otp-md5 4 ab12"},
        {"otp-md5 0099 ab12 extra words", MD5, Ok, MD5, 99, "ab12", "otp-md5 98 ab12"},
        {"   otp-md5    0099  ab12   extra    words  ", MD5, Ok, MD5, 99, "ab12", "otp-md5 98 ab12"},
        {"otp-md5 \t\n\v\f\r99 ab12", MD5, Ok, MD5, 99, "ab12", "otp-md5 98 ab12"},
        {"otp-md5 1 ab12", MD5, Ok, MD5, 1, "ab12", "otp-md5 0 ab12"},
        {"otp-md5 4294967297 ab12", MD5, Ok, MD5, 1, "ab12", "otp-md5 0 ab12"},   // 2^32 + 1
        {"otp-md5 12884901895 ab12", MD5, Ok, MD5, 7, "ab12", "otp-md5 6 ab12"},  // 3 * 2^32 + 7
        {"otp-md5 -4294967295 ab12", MD5, Ok, MD5, 1, "ab12", "otp-md5 0 ab12"},  // -(2^32 - 1)
        {"otp-md4 3 s\te\r\ne\xff\x01d", MD5, Ok, MD4, 3, "s\te\r\ne\xff\x01d", "otp-md4 2 s\te\r\ne\xff\x01d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ChallengeFields fields;
        EXPECT_EQ(ParseChallenge(c.text, fields), c.status == Ok);
        for (bool decrement : {true, false}) {
            const ComputeResult result = ComputeResponse(c.text, PassPhrase, c.preferred, decrement);
            EXPECT_EQ(result.status, c.status);
            if (c.status != Ok) {
                EXPECT_STREQ(result.message, InvalidChallengeMessage);
                EXPECT_EQ(result.challenge, "");
                EXPECT_EQ(result.response, "");
                continue;
            }
            EXPECT_STREQ(result.message, "");
            EXPECT_EQ(result.algorithm, c.algorithm);
            EXPECT_EQ(result.sequence, c.sequence);
            EXPECT_EQ(result.seed, c.seed);
            EXPECT_EQ(result.rewritten, decrement);
            EXPECT_EQ(result.challenge, decrement ? c.rewritten : c.text);
            EXPECT_NE(result.response, "");
        }
    }
}

TEST(FormatChallenge, WritesWordSequenceAndSeed) {
    EXPECT_EQ(FormatChallenge(MD4, 98, "Ab12"), "otp-md4 98 Ab12");
    EXPECT_EQ(FormatChallenge(MD5, 0, "x"), "otp-md5 0 x");
    EXPECT_EQ(FormatChallenge(AlgorithmUnspecified, -3, "x"), "otp-md5 -3 x");
    // A seed far longer than a host prints: the text holds it whole.
    const std::string seed(40, 's');
    EXPECT_EQ(FormatChallenge(MD5, 2147483647, seed), "otp-md5 2147483647 " + seed);
}

// RFC 2289 Appendix C. Its generators lower-case the seed; this engine does
// not, so the seeds are given in lower case here.
TEST(ComputeResponse, GivesTheRfc2289Responses) {
    const struct {
        HashAlgorithm algorithm;
        const char* passPhrase;
        const char* seed;
        int count;
        const char* hex;
        const char* words;
    } vectors[] = {
        {MD4, "This is a test.", "test", 0, "d1854218ebbb0b51", "ROME MUG FRED SCAN LIVE LACE"},
        {MD4, "This is a test.", "test", 1, "63473ef01cd0b444", "CARD SAD MINI RYE COL KIN"},
        {MD4, "This is a test.", "test", 99, "c5e612776e6c237a", "NOTE OUT IBIS SINK NAVE MODE"},
        {MD4, "AbCdEfGhIjK", "alpha1", 0, "50076f47eb1ade4e", "AWAY SEN ROOK SALT LICE MAP"},
        {MD4, "AbCdEfGhIjK", "alpha1", 1, "65d20d1949b5f7ab", "CHEW GRIM WU HANG BUCK SAID"},
        {MD4, "AbCdEfGhIjK", "alpha1", 99, "d150c82cce6f62d1", "ROIL FREE COG HUNK WAIT COCA"},
        {MD4, "OTP's are good", "correct", 0, "849c79d4f6f55388", "FOOL STEM DONE TOOL BECK NILE"},
        {MD4, "OTP's are good", "correct", 1, "8c0992fb250847b1", "GIST AMOS MOOT AIDS FOOD SEEM"},
        {MD4, "OTP's are good", "correct", 99, "3f3bf4b4145fd74b", "TAG SLOW NOV MIN WOOL KENO"},
        {MD5, "This is a test.", "test", 0, "9e876134d90499dd", "INCH SEA ANNE LONG AHEM TOUR"},
        {MD5, "This is a test.", "test", 1, "7965e05436f5029f", "EASE OIL FUM CURE AWRY AVIS"},
        {MD5, "This is a test.", "test", 99, "50fe1962c4965880", "BAIL TUFT BITS GANG CHEF THY"},
        {MD5, "AbCdEfGhIjK", "alpha1", 0, "87066dd9644bf206", "FULL PEW DOWN ONCE MORT ARC"},
        {MD5, "AbCdEfGhIjK", "alpha1", 1, "7cd34c1040add14b", "FACT HOOF AT FIST SITE KENT"},
        {MD5, "AbCdEfGhIjK", "alpha1", 99, "5aa37a81f212146c", "BODE HOP JAKE STOW JUT RAP"},
        {MD5, "OTP's are good", "correct", 0, "f205753943de4cf9", "ULAN NEW ARMY FUSE SUIT EYED"},
        {MD5, "OTP's are good", "correct", 1, "ddcdac956f234937", "SKIM CULT LOB SLAM POE HOWL"},
        {MD5, "OTP's are good", "correct", 99, "b203e28fa525be47", "LONG IVY JULY AJAR BOND LEE"},
        {MD5, "A_Valid_Pass_Phrase", "avalidseed", 99, "85c43ee03857765b", "FOWL KID MASH DEAD DUAL OAF"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(std::string(v.seed) + " " + std::to_string(v.count));
        OtpKey key{};
        EXPECT_EQ(CrunchKey(v.algorithm, key, v.seed, v.passPhrase), 0);
        for (int step = 0; step < v.count; ++step) {
            StepKey(key, v.algorithm);
        }
        EXPECT_EQ(testing::Hex(key), v.hex);
        char words[30];
        EXPECT_STREQ(EncodeSixWords(words, key), v.words);
        if (v.count == 0) {
            continue;  // a challenge's sequence number is at least 1
        }
        const std::string count = std::to_string(v.count);
        const std::string named = FormatChallenge(v.algorithm, v.count, v.seed);
        const HashAlgorithm other = v.algorithm == MD4 ? MD5 : MD4;
        EXPECT_EQ(ComputeResponse(named.c_str(), v.passPhrase, other, true).response, v.words);
        const std::string unnamed = count + " " + v.seed;
        EXPECT_EQ(ComputeResponse(unnamed.c_str(), v.passPhrase, v.algorithm, false).response, v.words);
    }
    // The seed as the RFC prints it, with its capitals, is another seed.
    EXPECT_NE(ComputeResponse("otp-md5 99 TeSt", "This is a test.", MD5, false).response,
              "BAIL TUFT BITS GANG CHEF THY");
}

TEST(ComputeResponse, AnswersAnyTextWithAResult) {
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    EXPECT_EQ(ComputeResponse(everyByte.c_str(), "", MD5, true).status, ComputeStatus::InvalidChallenge);

    // Every byte but NUL and the space makes one seed token.
    std::string seed;
    for (int byte = 1; byte < 256; ++byte) {
        seed += byte == ' ' ? '_' : static_cast<char>(byte);
    }
    ComputeResult result = ComputeResponse(("otp-md5 2 " + seed).c_str(), "\x80\xff", MD4, true);
    EXPECT_EQ(result.status, ComputeStatus::Ok);
    EXPECT_EQ(result.seed, seed);
    EXPECT_EQ(result.challenge, "otp-md5 1 " + seed);

    const std::string megabytes(4 << 20, 'x');
    EXPECT_EQ(ComputeResponse(megabytes.c_str(), "", MD5, true).status, ComputeStatus::InvalidChallenge);
    const std::string spaces(4 << 20, ' ');
    EXPECT_EQ(ComputeResponse(spaces.c_str(), "", MD5, true).status, ComputeStatus::InvalidChallenge);

    // A million-byte seed is kept whole and rewritten whole, and the words
    // after it, megabytes of them, are ignored.
    const std::string longSeed(1000000, '\xe9');
    const std::string longChallenge = "otp-md4 3 " + longSeed + " " + megabytes;
    result = ComputeResponse(longChallenge.c_str(), "pass phrase", MD5, true);
    EXPECT_EQ(result.status, ComputeStatus::Ok);
    EXPECT_EQ(result.seed, longSeed);
    EXPECT_EQ(result.challenge, "otp-md4 2 " + longSeed);
    EXPECT_EQ(result.response,
              ComputeResponse(("3 " + std::string(1000000, 'i')).c_str(), "pass phrase", MD4, false).response);

    // A million-digit sequence token: 10^999999 + 3 wraps to 3.
    const std::string longNumber = "otp-md5 1" + std::string(999998, '0') + "3 ab12";
    result = ComputeResponse(longNumber.c_str(), "", MD5, true);
    EXPECT_EQ(result.status, ComputeStatus::Ok);
    EXPECT_EQ(result.sequence, 3);
}

TEST(ComputeResponse, ReportsKeyCrunchFailedWhenMemoryRunsOut) {
    AllocationWatch watch;
    watch.FailAllocation(0);  // the joined seed and pass phrase
    const ComputeResult result = ComputeResponse("otp-md5 5 ab12", "pass phrase", MD4, true);
    EXPECT_EQ(result.status, ComputeStatus::KeyCrunchFailed);
    EXPECT_STREQ(result.message, KeyCrunchFailedMessage);
    EXPECT_EQ(result.algorithm, MD5);
    EXPECT_EQ(result.sequence, 5);
    EXPECT_EQ(result.seed, "ab12");
    EXPECT_EQ(result.challenge, "");
    EXPECT_FALSE(result.rewritten);
    EXPECT_EQ(result.response, "");
}

// The texts the allocation-failure tests run, refused and accepted, with
// seeds that fit a short-string buffer and seeds that do not.
struct AllocationCase {
    std::string challenge;
    bool accepted;
};

std::vector<AllocationCase> AllocationCases() {
    const std::string longSeed(100, 'L');
    return {
        {"", false},
        {"otp-md5 99", false},
        {"otp-md5 0 ab12", false},
        {"otp-md5 0 " + longSeed, false},
        {"otp-md5 5 ab12", true},
        {"otp-md4 5 " + longSeed + " extra words", true},
        {"7 " + longSeed, true},
    };
}

// Fails each allocation of `run` in turn, the first, then the second, and
// so on, until a run needs no more allocations than that; `check` gets the
// index of the failed allocation and whether the run had it.
template <typename Run, typename Check>
void FailEachAllocationInTurn(const Run& run, const Check& check) {
    for (int failing = 0;; ++failing) {
        ASSERT_LT(failing, 50) << "a run that never completes";
        int allocations = 0;
        auto outcome = [&] {
            AllocationWatch watch;
            watch.FailAllocation(failing);
            auto value = run();
            allocations = watch.Allocations();
            return value;
        }();
        const bool failed = failing < allocations;
        check(outcome, failed);
        if (!failed) {
            return;
        }
    }
}

// Whichever allocation fails: a refused text is refused with its message,
// an accepted one gives its whole result or KeyCrunchFailed, and nothing
// throws.
TEST(ComputeResponse, KeepsItsContractWhenAnyAllocationFails) {
    for (const AllocationCase& c : AllocationCases()) {
        for (bool decrement : {true, false}) {
            SCOPED_TRACE(c.challenge + (decrement ? ", decrement" : ""));
            const ComputeResult whole = ComputeResponse(c.challenge.c_str(), "pass phrase", MD5, decrement);
            FailEachAllocationInTurn(
                [&] { return ComputeResponse(c.challenge.c_str(), "pass phrase", MD5, decrement); },
                [&](const ComputeResult& result, bool failed) {
                    if (!c.accepted) {
                        EXPECT_EQ(result.status, ComputeStatus::InvalidChallenge);
                        EXPECT_STREQ(result.message, InvalidChallengeMessage);
                        return;
                    }
                    if (failed && result.status == ComputeStatus::KeyCrunchFailed) {
                        EXPECT_STREQ(result.message, KeyCrunchFailedMessage);
                        EXPECT_EQ(result.challenge, "");
                        EXPECT_FALSE(result.rewritten);
                        EXPECT_EQ(result.response, "");
                        return;
                    }
                    EXPECT_EQ(result.status, ComputeStatus::Ok);
                    EXPECT_STREQ(result.message, "");
                    EXPECT_EQ(result.seed, whole.seed);
                    EXPECT_EQ(result.challenge, whole.challenge);
                    EXPECT_EQ(result.rewritten, decrement);
                    EXPECT_EQ(result.response, whole.response);
                });
        }
    }
}

// ParseChallenge answers false rather than throw when the copy of the seed
// cannot be had; FormatChallenge gives the empty text.
TEST(ParseChallenge, NeverThrowsWhenAnAllocationFails) {
    for (const AllocationCase& c : AllocationCases()) {
        SCOPED_TRACE(c.challenge);
        ChallengeFields whole;
        EXPECT_EQ(ParseChallenge(c.challenge.c_str(), whole), c.accepted);
        FailEachAllocationInTurn(
            [&] {
                ChallengeFields fields;
                const bool accepted = ParseChallenge(c.challenge.c_str(), fields);
                return std::pair(accepted, std::move(fields));
            },
            [&](const std::pair<bool, ChallengeFields>& parsed, bool failed) {
                EXPECT_EQ(parsed.first, c.accepted && !failed);
                if (parsed.first) {
                    EXPECT_EQ(parsed.second.sequence, whole.sequence);
                    EXPECT_EQ(parsed.second.seed, whole.seed);
                }
            });
        if (c.accepted) {
            const std::string text = FormatChallenge(whole.algorithm, whole.sequence, whole.seed);
            FailEachAllocationInTurn(
                [&] { return FormatChallenge(whole.algorithm, whole.sequence, whole.seed); },
                [&](const std::string& formatted, bool failed) { EXPECT_EQ(formatted, failed ? "" : text); });
        }
    }
}

}  // namespace
}  // namespace zorvan
