#include "cli/challenge_forms.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/ascii_case.h"
#include "engine/challenge.h"

namespace zorvan::cli {
namespace {

// The words the calculator does not know, each with the one of its words
// that the engine's parser reads in its place: the rest of the challenge is
// then read exactly as the calculator reads it.
struct CliOnlyWord {
    const char* word;
    OtpDigest digest;
    const char* engineWord;
};

constexpr CliOnlyWord CliOnlyWords[] = {
    {"otp-sha1", OtpDigest::Sha1, "otp-md5"},
    {"s/key", OtpDigest::Md4, "otp-md4"},
};

std::optional<OtpDigest> NamedDigest(HashAlgorithm algorithm) {
    switch (algorithm) {
    case MD4:
        return OtpDigest::Md4;
    case MD5:
        return OtpDigest::Md5;
    default:
        return std::nullopt;
    }
}

}  // namespace

bool ParseCliChallenge(const std::string& text, CliChallenge& challenge) {
    // The first token: the space is the only separator, as for the engine.
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view first(text.data() + start, end - start);

    std::string engineText = text;
    std::optional<OtpDigest> cliOnly;
    for (const CliOnlyWord& known : CliOnlyWords) {
        if (EqualsIgnoringAsciiCase(first, known.word)) {
            engineText.replace(start, end - start, known.engineWord);
            cliOnly = known.digest;
        }
    }

    ChallengeFields fields;
    if (!ParseChallenge(engineText.c_str(), fields))
        return false;
    challenge.digest = cliOnly ? cliOnly : NamedDigest(fields.algorithm);
    challenge.sequence = fields.sequence;
    challenge.seed = std::move(fields.seed);
    return true;
}

std::string FormatCliChallenge(OtpDigest digest, std::int32_t sequence, const std::string& seed) {
    return std::string(AlgorithmWord(digest)) + ' ' + std::to_string(sequence) + ' ' + seed;
}

}  // namespace zorvan::cli
