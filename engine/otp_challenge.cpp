#include "engine/otp_challenge.h"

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

}  // namespace

bool ParseOtpChallenge(const char* text, OtpChallenge& challenge) noexcept {
    ChallengeParts parts;
    if (!ReadChallenge(text, ChallengeWords, parts) || !CopyText(challenge.seed, parts.seed)) {
        return false;
    }
    const bool named = parts.word != ChallengeParts::NoWord;
    challenge.algorithm = named ? std::optional(NamedAlgorithms[parts.word]) : std::nullopt;
    challenge.sequence = parts.sequence;
    challenge.sKey = parts.word == SKeyIndex;
    challenge.extended = MarksExtendedResponses(parts.after);
    if (!challenge.sKey) {
        for (char& letter : challenge.seed) {
            letter = LowerCaseAscii(letter);
        }
    }
    return true;
}

std::string FormatOtpChallenge(const OtpChallenge& challenge, OtpAlgorithm algorithm, std::int32_t sequence) noexcept {
    return FormatChallengeText(challenge.sKey ? SKeyWord : AlgorithmWord(algorithm), sequence, challenge.seed);
}

}  // namespace zorvan
