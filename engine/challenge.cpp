#include "engine/challenge.h"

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

void Fail(ComputeResult& result, ComputeStatus status, const char* message) {
    result.status = status;
    result.message = message;
}

void Compute(ComputeResult& result, const char* challenge, const char* passPhrase, HashAlgorithm preferred,
             bool decrement) {
    ChallengeFields fields;
    if (!ParseChallenge(challenge, fields)) {
        Fail(result, ComputeStatus::InvalidChallenge, InvalidChallengeMessage);
        return;
    }
    result.algorithm = fields.algorithm == AlgorithmUnspecified ? preferred : fields.algorithm;
    result.sequence = fields.sequence;
    result.seed = std::move(fields.seed);

    OtpKey key;
    if (CrunchKey(result.algorithm, key, result.seed.c_str(), passPhrase) != 0) {
        Fail(result, ComputeStatus::KeyCrunchFailed, KeyCrunchFailedMessage);
        return;
    }
    if (decrement && result.sequence > 0) {
        result.challenge = FormatChallenge(result.algorithm, result.sequence - 1, result.seed);
        result.rewritten = true;
    } else {
        result.challenge = challenge;
    }
    StepKeyRepeatedly(key, result.algorithm, static_cast<std::uint32_t>(result.sequence));
    char words[30];
    result.response = EncodeSixWords(words, key);
    result.status = ComputeStatus::Ok;
}

}  // namespace

bool ParseChallenge(const char* text, ChallengeFields& fields) {
    const char* cursor = text;
    std::string_view token = NextToken(cursor);
    if (EqualsIgnoringAsciiCase(token, "otp-md4")) {
        fields.algorithm = MD4;
        token = NextToken(cursor);
    } else if (EqualsIgnoringAsciiCase(token, "otp-md5")) {
        fields.algorithm = MD5;
        token = NextToken(cursor);
    } else {
        fields.algorithm = AlgorithmUnspecified;
    }
    if (token.empty()) {
        return false;
    }
    fields.sequence = ReadSequenceNumber(token);
    if (fields.sequence < 1) {
        return false;
    }
    const std::string_view seed = NextToken(cursor);
    if (seed.empty()) {
        return false;
    }
    fields.seed.assign(seed);
    return true;
}

std::string FormatChallenge(HashAlgorithm algorithm, std::int32_t sequence, const std::string& seed) {
    return std::string(algorithm == MD4 ? "otp-md4 " : "otp-md5 ") + std::to_string(sequence) + ' ' + seed;
}

ComputeResult ComputeResponse(const char* challenge, const char* passPhrase, HashAlgorithm preferred, bool decrement) {
    ComputeResult result;
    try {
        Compute(result, challenge, passPhrase, preferred, decrement);
    } catch (const std::bad_alloc&) {
        // The result's own texts can exhaust memory too (a seed of megabytes
        // is copied into it). That is the key crunch's failure in kind, and
        // the window must get a status, not an exception.
        result.challenge.clear();
        result.rewritten = false;
        result.response.clear();
        Fail(result, ComputeStatus::KeyCrunchFailed, KeyCrunchFailedMessage);
    }
    return result;
}

}  // namespace zorvan
