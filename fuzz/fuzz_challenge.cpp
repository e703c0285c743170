// Arbitrary challenge text into ParseChallenge, ComputeResponse and the
// terminal program's ParseOtpChallenge.
//
// Input: the challenge text; optionally a NUL, the pass phrase, a NUL and one
// byte of options (bit 0: MD4 preferred instead of MD5; bit 1: no decrement).
//
// Checked for every input: parser and computation agree on refusal; both
// agree with an independent reading of the challenge grammar; an accepted
// challenge computes to six dictionary words joined by single spaces, the
// same as its plain form "otp-mdN SEQUENCE SEED" gives; the rewritten
// challenge parses to the same algorithm and seed and the sequence number
// minus one; the terminal program's parser agrees with the calculator's but
// for its own two words and the seed's letter case; no input text is
// changed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/challenge.h"
#include "engine/otp_challenge.h"
#include "engine/six_words.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace zorvan;

// A sequence number may ask for up to 2^31 - 1 steps. Challenges above this
// are parsed and checked, but not computed, so that one input stays fast.
constexpr std::int32_t MaxComputedSequence = 100;

// The challenge grammar read a second way, token list first, to compare the
// parser with.
struct Reading {
    bool accepted = false;
    HashAlgorithm algorithm = AlgorithmUnspecified;
    std::int32_t sequence = 0;
    std::string seed;
};

std::vector<std::string_view> SpaceSeparatedTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (tokens.size() < 3) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string_view::npos) {
            break;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

bool IsAlgorithmWord(std::string_view token, std::string_view word) {
    if (token.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < token.size(); ++i) {
        char c = token[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

// Leading 0x09 to 0x0D skipped, one sign, decimal digits accumulated
// modulo 2^32.
std::int32_t SequenceNumber(std::string_view token) {
    std::size_t i = 0;
    while (i < token.size() && token[i] >= 0x09 && token[i] <= 0x0D) {
        ++i;
    }
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i++] == '-';
    }
    std::uint32_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint32_t>(token[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

Reading ReadChallenge(std::string_view text) {
    Reading reading;
    std::vector<std::string_view> tokens = SpaceSeparatedTokens(text);
    std::size_t next = 0;
    if (!tokens.empty() && IsAlgorithmWord(tokens[0], "otp-md4")) {
        reading.algorithm = MD4, next = 1;
    } else if (!tokens.empty() && IsAlgorithmWord(tokens[0], "otp-md5")) {
        reading.algorithm = MD5, next = 1;
    }
    if (tokens.size() < next + 2) {
        return reading;
    }
    reading.sequence = SequenceNumber(tokens[next]);
    reading.seed = std::string(tokens[next + 1]);
    reading.accepted = reading.sequence >= 1;
    return reading;
}

bool IsDictionaryWord(std::string_view word) {
    static const std::unordered_set<std::string_view> words = [] {
        std::unordered_set<std::string_view> all;
        for (const auto& cell : SixWordDictionary) {
            all.emplace(cell, strnlen(cell, sizeof cell));
        }
        return all;
    }();
    return words.count(word) == 1;
}

bool IsSixWordResponse(std::string_view response) {
    if (response.size() > 29) {
        return false;
    }
    std::size_t count = 0;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = response.find(' ', at);
        std::string_view word = response.substr(at, end == std::string_view::npos ? end : end - at);
        if (!IsDictionaryWord(word)) {
            return false;  // an empty word included
        }
        ++count;
        if (end == std::string_view::npos) {
            break;
        }
        at = end + 1;
    }
    return count == 6;
}

// A heap copy of exactly the text and its terminator, so that the sanitizer
// sees any read past the end.
std::unique_ptr<char[]> ExactCopy(std::string_view text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    text.copy(copy.get(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// The text the computation puts in the challenge field after `sequence`
// steps must be the next login's challenge.
void CheckRewrite(HashAlgorithm algorithm, std::int32_t sequence, const std::string& seed, const std::string& rewritten,
                  std::string_view input) {
    FUZZ_CHECK(rewritten == FormatChallenge(algorithm, sequence - 1, seed), input);
    ChallengeFields next;
    const bool accepted = ParseChallenge(rewritten.c_str(), next);
    if (sequence == 1) {
        FUZZ_CHECK(!accepted, input);  // sequence 0 is refused
        return;
    }
    FUZZ_CHECK(accepted, input);
    FUZZ_CHECK(next.algorithm == algorithm, input);
    FUZZ_CHECK(next.sequence == sequence - 1, input);
    FUZZ_CHECK(next.seed == seed, input);
}

// Whether `token` is the plain decimal of `sequence`: digits alone, whose
// value the calculator read without wrapping.
bool IsPlainSequenceNumber(std::string_view token, std::int32_t sequence) {
    std::int64_t value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) {
            return false;
        }
    }
    return value == sequence;
}

// The terminal program reads every challenge as the calculator does, with
// the seed in lower case, but only where the sequence number is written as
// a plain decimal, and reads more only where the first token is one of its
// own two words.
void CheckTerminalReading(const char* text, bool accepted, const ChallengeFields& fields, std::string_view input) {
    OtpChallenge challenge;
    const bool terminalAccepted = ParseOtpChallenge(text, challenge).problem == OtpChallengeProblem::None;
    const std::vector<std::string_view> tokens = SpaceSeparatedTokens(input.substr(0, input.find('\0')));
    const bool ownWord =
        !tokens.empty() && (IsAlgorithmWord(tokens[0], "otp-sha1") || IsAlgorithmWord(tokens[0], "s/key"));
    if (ownWord) {
        return;
    }
    if (!accepted) {
        FUZZ_CHECK(!terminalAccepted, input);
        return;
    }
    const std::size_t sequenceToken = fields.algorithm == AlgorithmUnspecified ? 0 : 1;
    FUZZ_CHECK(terminalAccepted == IsPlainSequenceNumber(tokens[sequenceToken], fields.sequence), input);
    if (!terminalAccepted) {
        return;
    }
    FUZZ_CHECK(challenge.sequence == fields.sequence, input);
    FUZZ_CHECK(challenge.algorithm.has_value() == (fields.algorithm != AlgorithmUnspecified), input);
    FUZZ_CHECK(!challenge.algorithm || *challenge.algorithm == CalculatorAlgorithm(fields.algorithm), input);
    std::string lowered = fields.seed;
    for (char& c : lowered) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    FUZZ_CHECK(challenge.seed == lowered, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view text = input.substr(0, input.find('\0'));
    std::string_view passPhrase;
    std::uint8_t options = 0;
    if (text.size() < input.size()) {
        std::string_view rest = input.substr(text.size() + 1);
        passPhrase = rest.substr(0, rest.find('\0'));
        if (passPhrase.size() + 1 < rest.size()) {
            options = static_cast<std::uint8_t>(rest[passPhrase.size() + 1]);
        }
    }
    const HashAlgorithm preferred = (options & 1) ? MD4 : MD5;
    const bool decrement = (options & 2) == 0;

    const auto challenge = ExactCopy(text);
    const auto phrase = ExactCopy(passPhrase);

    ChallengeFields fields;
    const bool accepted = ParseChallenge(challenge.get(), fields);
    const Reading reading = ReadChallenge(text);
    FUZZ_CHECK(accepted == reading.accepted, input);
    FUZZ_CHECK(text == challenge.get(), input);
    CheckTerminalReading(challenge.get(), accepted, fields, input);

    if (!accepted) {
        const ComputeResult result = ComputeResponse(challenge.get(), phrase.get(), preferred, decrement);
        FUZZ_CHECK(result.status == ComputeStatus::InvalidChallenge, input);
        FUZZ_CHECK(std::string_view(result.message) == InvalidChallengeMessage, input);
        FUZZ_CHECK(result.challenge.empty() && result.response.empty() && !result.rewritten, input);
        FUZZ_CHECK(text == challenge.get() && passPhrase == phrase.get(), input);
        return 0;
    }

    FUZZ_CHECK(fields.algorithm == reading.algorithm, input);
    FUZZ_CHECK(fields.sequence == reading.sequence, input);
    FUZZ_CHECK(fields.seed == reading.seed, input);

    const HashAlgorithm used = fields.algorithm == AlgorithmUnspecified ? preferred : fields.algorithm;
    if (fields.sequence > MaxComputedSequence) {
        // Too many steps to compute: check the rewrite the computation would make.
        const std::string rewritten = FormatChallenge(used, fields.sequence - 1, fields.seed);
        CheckRewrite(used, fields.sequence, fields.seed, rewritten, input);
        return 0;
    }

    const ComputeResult result = ComputeResponse(challenge.get(), phrase.get(), preferred, decrement);
    FUZZ_CHECK(text == challenge.get() && passPhrase == phrase.get(), input);
    FUZZ_CHECK(result.status == ComputeStatus::Ok, input);
    FUZZ_CHECK(*result.message == '\0', input);
    FUZZ_CHECK(result.algorithm == used, input);
    FUZZ_CHECK(result.sequence == fields.sequence, input);
    FUZZ_CHECK(result.seed == fields.seed, input);
    FUZZ_CHECK(IsSixWordResponse(result.response), input);

    // However the challenge was written, the response depends on its three
    // fields alone: the same challenge in its plain form gives the same words.
    const std::string plain = FormatChallenge(used, fields.sequence, fields.seed);
    FUZZ_CHECK(ComputeResponse(plain.c_str(), phrase.get(), preferred, decrement).response == result.response, input);

    if (decrement) {
        FUZZ_CHECK(result.rewritten, input);
        CheckRewrite(used, fields.sequence, fields.seed, result.challenge, input);
    } else {
        FUZZ_CHECK(!result.rewritten, input);
        FUZZ_CHECK(result.challenge == text, input);
    }
    return 0;
}
