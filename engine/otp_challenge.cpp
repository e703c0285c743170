#include "engine/otp_challenge.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "base/ascii_case.h"
#include "engine/detail/challenge_reader.h"

namespace zorvan {
namespace {

// RFC 1760's word: the host hashes with MD4.
constexpr std::string_view SKeyWord = "s/key";

// The words of the challenges the terminal program reads, each beside the
// algorithm it names.
constexpr OtpAlgorithm NamedAlgorithms[] = {OtpAlgorithm::Md4, OtpAlgorithm::Md5, OtpAlgorithm::Sha1,
                                            OtpAlgorithm::Md4};
constexpr std::string_view ChallengeWords[] = {AlgorithmWord(OtpAlgorithm::Md4), AlgorithmWord(OtpAlgorithm::Md5),
                                               AlgorithmWord(OtpAlgorithm::Sha1), SKeyWord};
constexpr std::size_t SKeyIndex = 3;

// RFC 2243's mark of a host that takes extended responses: "ext", alone or
// followed by a comma and the extensions it lists.
bool MarksExtendedResponses(std::string_view token) {
    return EqualsIgnoringAsciiCase(token.substr(0, token.find(',')), "ext");
}

// "otp-" and letters and digits: the word of a digest, such as RFC 2289's
// "otp-sha256" of later hosts, that this program does not compute.
bool NamesAnotherAlgorithm(std::string_view token) {
    constexpr std::string_view Prefix = "otp-";
    if (token.size() <= Prefix.size() || !EqualsIgnoringAsciiCase(token.substr(0, Prefix.size()), Prefix)) {
        return false;
    }
    return std::all_of(token.begin() + Prefix.size(), token.end(), [](char c) {
        return (c >= '0' && c <= '9') || (LowerCaseAscii(c) >= 'a' && LowerCaseAscii(c) <= 'z');
    });
}

}  // namespace

std::optional<std::int32_t> ReadPlainSequenceNumber(std::string_view token) noexcept {
    if (token.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    for (const char digit : token) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        const int units = digit - '0';
        if (value > (std::numeric_limits<std::int32_t>::max() - units) / 10) {
            return std::nullopt;
        }
        value = value * 10 + units;
    }
    return value;
}

OtpChallengeReading ParseOtpChallenge(const char* text, OtpChallenge& challenge) noexcept {
    const ChallengeTokens tokens = SplitChallenge(text, ChallengeWords);
    const bool named = tokens.word != ChallengeParts::NoWord;
    if (tokens.sequence.empty()) {
        return {OtpChallengeProblem::NoSequenceNumber, {}};
    }
    if (!named && NamesAnotherAlgorithm(tokens.sequence)) {
        return {OtpChallengeProblem::UnsupportedAlgorithm, tokens.sequence};
    }
    const std::optional<std::int32_t> sequence = ReadPlainSequenceNumber(tokens.sequence);
    if (!sequence) {
        return {OtpChallengeProblem::NotASequenceNumber, tokens.sequence};
    }
    if (*sequence == 0) {
        return {OtpChallengeProblem::SequenceNumberZero, {}};
    }
    if (tokens.seed.empty()) {
        return {OtpChallengeProblem::NoSeed, {}};
    }
    if (!CopyText(challenge.seed, tokens.seed)) {
        return {OtpChallengeProblem::OutOfMemory, {}};
    }
    challenge.algorithm = named ? std::optional(NamedAlgorithms[tokens.word]) : std::nullopt;
    challenge.sequence = *sequence;
    challenge.sKey = tokens.word == SKeyIndex;
    challenge.extended = MarksExtendedResponses(tokens.after);
    if (!challenge.sKey) {
        for (char& letter : challenge.seed) {
            letter = LowerCaseAscii(letter);
        }
    }
    return {};
}

std::string FormatOtpChallenge(const OtpChallenge& challenge, OtpAlgorithm algorithm, std::int32_t sequence) noexcept {
    return FormatChallengeText(challenge.sKey ? SKeyWord : AlgorithmWord(algorithm), sequence, challenge.seed);
}

}  // namespace zorvan
