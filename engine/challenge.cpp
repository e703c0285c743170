#include "engine/challenge.h"

#include <charconv>
#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

#include "base/ascii_case.h"
#include "engine/key_crunch.h"
#include "engine/six_words.h"

namespace zorvan {
namespace {

// A token is a maximal run of bytes other than the space; the space alone
// separates tokens. Empty when the text has no further token.
std::string_view NextToken(const char*& cursor) {
    while (*cursor == ' ') {
        ++cursor;
    }
    const char* begin = cursor;
    while (*cursor != '\0' && *cursor != ' ') {
        ++cursor;
    }
    return std::string_view(begin, static_cast<std::size_t>(cursor - begin));
}

// Leading control white space, one sign, then the digits up to the first
// other byte. The value wraps modulo 2^32 rather than saturating.
std::int32_t ReadSequenceNumber(std::string_view token) {
    std::size_t i = 0;
    while (i < token.size() && token[i] >= '\t' && token[i] <= '\r') {
        ++i;
    }
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint32_t>(token[i] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// A challenge's parts as its text gives them; the seed is a view of the text.
struct ChallengeParts {
    HashAlgorithm algorithm = AlgorithmUnspecified;
    std::int32_t sequence = 0;
    std::string_view seed;
};

// Reads the challenge without copying any of it, so that whether a text is
// refused never depends on memory.
bool ReadChallenge(const char* text, ChallengeParts& parts) {
    const char* cursor = text;
    std::string_view token = NextToken(cursor);
    if (EqualsIgnoringAsciiCase(token, "otp-md4")) {
        parts.algorithm = MD4;
        token = NextToken(cursor);
    } else if (EqualsIgnoringAsciiCase(token, "otp-md5")) {
        parts.algorithm = MD5;
        token = NextToken(cursor);
    } else {
        parts.algorithm = AlgorithmUnspecified;
    }
    if (token.empty()) {
        return false;
    }
    parts.sequence = ReadSequenceNumber(token);
    if (parts.sequence < 1) {
        return false;
    }
    parts.seed = NextToken(cursor);
    return !parts.seed.empty();
}

// Makes `target` a copy of `text`; false, and `target` unchanged, when
// memory for it cannot be had.
bool CopyText(std::string& target, std::string_view text) noexcept {
    try {
        target.assign(text);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void Fail(ComputeResult& result, ComputeStatus status, const char* message) {
    result.challenge.clear();
    result.rewritten = false;
    result.response.clear();
    result.status = status;
    result.message = message;
}

}  // namespace

bool ParseChallenge(const char* text, ChallengeFields& fields) noexcept {
    ChallengeParts parts;
    if (!ReadChallenge(text, parts)) {
        return false;
    }
    fields.algorithm = parts.algorithm;
    fields.sequence = parts.sequence;
    return CopyText(fields.seed, parts.seed);
}

std::string FormatChallenge(HashAlgorithm algorithm, std::int32_t sequence, const std::string& seed) noexcept {
    const std::string_view word = algorithm == MD4 ? "otp-md4 " : "otp-md5 ";
    char number[11];  // "-2147483648"
    const char* const numberEnd = std::to_chars(number, number + sizeof number, sequence).ptr;
    const std::string_view digits(number, static_cast<std::size_t>(numberEnd - number));
    std::string text;
    try {
        text.reserve(word.size() + digits.size() + 1 + seed.size());
    } catch (const std::bad_alloc&) {
        return text;
    }
    // Within the reserved capacity: none of these allocates.
    text.append(word).append(digits).append(1, ' ').append(seed);
    return text;
}

ComputeResult ComputeResponse(const char* challenge, const char* passPhrase, HashAlgorithm preferred,
                              bool decrement) noexcept {
    ComputeResult result;
    ChallengeParts parts;
    if (!ReadChallenge(challenge, parts)) {
        Fail(result, ComputeStatus::InvalidChallenge, InvalidChallengeMessage);
        return result;
    }
    result.algorithm = parts.algorithm == AlgorithmUnspecified ? preferred : parts.algorithm;
    result.sequence = parts.sequence;

    // The crunch joins seed and pass phrase in memory of its own; memory for
    // the seed's copy, and for the texts below, fails the same way.
    OtpKey key;
    if (!CopyText(result.seed, parts.seed) || CrunchKey(result.algorithm, key, result.seed.c_str(), passPhrase) != 0) {
        Fail(result, ComputeStatus::KeyCrunchFailed, KeyCrunchFailedMessage);
        return result;
    }
    if (decrement && result.sequence > 0) {
        result.challenge = FormatChallenge(result.algorithm, result.sequence - 1, result.seed);
        result.rewritten = true;
    } else {
        CopyText(result.challenge, challenge);
    }
    // Neither an accepted text nor a rewritten one is empty: here, empty
    // means that memory ran out.
    if (result.challenge.empty()) {
        Fail(result, ComputeStatus::KeyCrunchFailed, KeyCrunchFailedMessage);
        return result;
    }
    StepKeyRepeatedly(key, result.algorithm, static_cast<std::uint32_t>(result.sequence));
    char words[30];
    if (!CopyText(result.response, EncodeSixWords(words, key))) {
        Fail(result, ComputeStatus::KeyCrunchFailed, KeyCrunchFailedMessage);
        return result;
    }
    result.status = ComputeStatus::Ok;
    return result;
}

}  // namespace zorvan
