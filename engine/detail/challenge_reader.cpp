#include "engine/detail/challenge_reader.h"

#include <charconv>

#include "base/ascii_case.h"

namespace zorvan {
namespace {

// Empty when the text has no further token.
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

}  // namespace

ChallengeTokens SplitChallenge(const char* text, std::span<const std::string_view> words) {
    const char* cursor = text;
    ChallengeTokens tokens;
    tokens.sequence = NextToken(cursor);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (EqualsIgnoringAsciiCase(tokens.sequence, words[i])) {
            tokens.word = i;
            tokens.sequence = NextToken(cursor);
            break;
        }
    }
    tokens.seed = NextToken(cursor);
    tokens.after = NextToken(cursor);
    return tokens;
}

bool ReadChallenge(const char* text, std::span<const std::string_view> words, ChallengeParts& parts) {
    const ChallengeTokens tokens = SplitChallenge(text, words);
    parts.word = tokens.word;
    if (tokens.sequence.empty()) {
        return false;
    }
    parts.sequence = ReadSequenceNumber(tokens.sequence);
    if (parts.sequence < 1) {
        return false;
    }
    parts.seed = tokens.seed;
    parts.after = tokens.after;
    return !parts.seed.empty();
}

std::string FormatChallengeText(std::string_view word, std::int32_t sequence, std::string_view seed) noexcept {
    char number[11];  // "-2147483648"
    const char* const numberEnd = std::to_chars(number, number + sizeof number, sequence).ptr;
    const std::string_view digits(number, static_cast<std::size_t>(numberEnd - number));
    std::string text;
    if (!ReserveText(text, word.size() + 1 + digits.size() + 1 + seed.size())) {
        return text;
    }
    // Within the reserved capacity: none of these allocates.
    text.append(word).append(1, ' ').append(digits).append(1, ' ').append(seed);
    return text;
}

}  // namespace zorvan
