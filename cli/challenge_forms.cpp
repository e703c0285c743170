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
    bool sKey;
};

constexpr CliOnlyWord CliOnlyWords[] = {
    {"otp-sha1", OtpDigest::Sha1, "otp-md5", false},
    {"s/key", OtpDigest::Md4, "otp-md4", true},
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
    bool sKey = false;
    for (const CliOnlyWord& known : CliOnlyWords) {
        if (EqualsIgnoringAsciiCase(first, known.word)) {
            engineText.replace(start, end - start, known.engineWord);
            cliOnly = known.digest;
            sKey = known.sKey;
        }
    }

    ChallengeFields fields;
    if (!ParseChallenge(engineText.c_str(), fields))
        return false;
    challenge.digest = cliOnly ? cliOnly : NamedDigest(fields.algorithm);
    challenge.sequence = fields.sequence;
    challenge.seed = std::move(fields.seed);
    challenge.sKey = sKey;
    // RFC 2289 has a generator hash the seed in lower case, so that a host
    // that prints "KE1234" and one that prints "ke1234" agree. RFC 1760
    // gives no such rule, so an s/key seed is hashed as the host gave it.
    if (!sKey) {
        for (char& letter : challenge.seed)
            letter = LowerCaseAscii(letter);
    }
    return true;
}

std::string FormatCliChallenge(const CliChallenge& challenge, OtpDigest digest, std::int32_t sequence) {
    const char* word = challenge.sKey ? "s/key" : AlgorithmWord(digest);
    return std::string(word) + ' ' + std::to_string(sequence) + ' ' + challenge.seed;
}

}  // namespace zorvan::cli
