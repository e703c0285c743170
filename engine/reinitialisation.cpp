#include "engine/reinitialisation.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "engine/detail/heap_text.h"

namespace zorvan {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetterOrDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "The new seed 'SEED' REASON", in room taken at once.
bool WriteSeedProblem(std::string& problem, std::string_view seed, std::string_view reason) {
    constexpr std::string_view Opening = "The new seed '";
    constexpr std::string_view Closing = "' ";
    if (!ReserveText(problem, Opening.size() + seed.size() + Closing.size() + reason.size())) {
        return false;
    }
    problem.append(Opening).append(seed).append(Closing).append(reason);
    return true;
}

}  // namespace

bool IsRfc2289Seed(std::string_view seed) {
    return !seed.empty() && seed.size() <= 16 && std::all_of(seed.begin(), seed.end(), IsLetterOrDigit);
}

std::string SuccessorSeed(std::string_view seed) noexcept {
    // At most one byte longer than the seed: with that room, nothing below
    // allocates.
    std::string next;
    if (!ReserveText(next, seed.size() + 1)) {
        return next;
    }
    next.assign(seed);
    for (char& letter : next) {
        letter = LowerCaseAscii(letter);
    }
    std::size_t digits = next.size();
    while (digits > 0 && IsDigit(next[digits - 1])) {
        --digits;
    }
    if (digits == next.size()) {
        next.push_back('1');
        return next;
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

bool MakeNewParameters(const OtpChallenge& challenge, OtpAlgorithm algorithm, std::int32_t sequence,
                       std::string_view seed, OtpParameters& next) noexcept {
    next.algorithm = algorithm;
    next.sequence = sequence;
    if (seed.empty()) {
        next.seed = SuccessorSeed(challenge.seed);
        if (next.seed.empty()) {
            return false;
        }
    } else if (!CopyText(next.seed, seed)) {
        return false;
    }
    for (char& letter : next.seed) {
        letter = LowerCaseAscii(letter);
    }
    return true;
}

bool WriteReinitialisationProblem(const OtpChallenge& challenge, const OtpParameters& next,
                                  std::string& problem) noexcept {
    problem.clear();
    if (!IsRfc2289Seed(next.seed)) {
        return WriteSeedProblem(problem, next.seed, "is not 1 to 16 letters and digits.");
    }
    if (EqualsIgnoringAsciiCase(next.seed, challenge.seed)) {
        return WriteSeedProblem(problem, next.seed, "is the current one: a new sequence needs a new seed.");
    }
    return true;
}

}  // namespace zorvan
