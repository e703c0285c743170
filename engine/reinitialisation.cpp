#include "engine/reinitialisation.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace zorvan {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetterOrDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool IsRfc2289Seed(std::string_view seed) {
    return !seed.empty() && seed.size() <= 16 && std::all_of(seed.begin(), seed.end(), IsLetterOrDigit);
}

std::string SuccessorSeed(std::string_view seed) {
    std::string next(seed);
    for (char& letter : next) {
        letter = LowerCaseAscii(letter);
    }
    std::size_t digits = next.size();
    while (digits > 0 && IsDigit(next[digits - 1])) {
        --digits;
    }
    if (digits == next.size()) {
        return next + '1';
    }
    // Adds one from the last digit up, carrying through the nines.
    for (std::size_t i = next.size(); i-- > digits;) {
        if (next[i] != '9') {
            ++next[i];
            return next;
        }
        next[i] = '0';
    }
    next.insert(digits, 1, '1');
    return next;
}

OtpParameters NewParameters(const OtpChallenge& challenge, OtpAlgorithm algorithm, std::int32_t sequence,
                            std::string_view seed) {
    OtpParameters next{algorithm, sequence, std::string(seed)};
    if (seed.empty()) {
        next.seed = SuccessorSeed(challenge.seed);
    }
    for (char& letter : next.seed) {
        letter = LowerCaseAscii(letter);
    }
    return next;
}

std::string ReinitialisationProblem(const OtpChallenge& challenge, const OtpParameters& next) {
    if (!IsRfc2289Seed(next.seed)) {
        return "The new seed '" + next.seed + "' is not 1 to 16 letters and digits.";
    }
    if (EqualsIgnoringAsciiCase(next.seed, challenge.seed)) {
        return "The new seed '" + next.seed + "' is the current one: a new sequence needs a new seed.";
    }
    return "";
}

}  // namespace zorvan
