#include "engine/challenge.h"

#include <string_view>

#include "engine/detail/challenge_reader.h"
#include "engine/key_crunch.h"
#include "engine/otp_algorithm.h"
#include "engine/six_words.h"

namespace zorvan {
namespace {

// The calculator's two words, each beside the algorithm it names; any other
// first token is read as the sequence number.
constexpr HashAlgorithm CalculatorAlgorithms[] = {MD4, MD5};
constexpr std::string_view CalculatorWords[] = {AlgorithmWord(CalculatorAlgorithm(MD4)),
                                                AlgorithmWord(CalculatorAlgorithm(MD5))};

HashAlgorithm NamedAlgorithm(const ChallengeParts& parts) {
    return parts.word == ChallengeParts::NoWord ? AlgorithmUnspecified : CalculatorAlgorithms[parts.word];
}

bool ReadCalculatorChallenge(const char* text, ChallengeParts& parts) {
    return ReadChallenge(text, CalculatorWords, parts);
}

// The text for the challenge field: `challenge` rewritten with the sequence
// lowered by one when `decrement` is set, or else as it is. False when memory
// for it cannot be had.
bool WriteChallengeField(ComputeResult& result, const char* challenge, bool decrement) {
    if (decrement && result.sequence > 0) {
        result.challenge = FormatChallenge(result.algorithm, result.sequence - 1, result.seed);
        result.rewritten = true;
        return !result.challenge.empty();  // FormatChallenge's text is empty only when memory ran out
    }
    return CopyText(result.challenge, challenge);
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
    if (!ReadCalculatorChallenge(text, parts)) {
        return false;
    }
    fields.algorithm = NamedAlgorithm(parts);
    fields.sequence = parts.sequence;
    return CopyText(fields.seed, parts.seed);
}

std::string FormatChallenge(HashAlgorithm algorithm, std::int32_t sequence, const std::string& seed) noexcept {
    return FormatChallengeText(AlgorithmWord(CalculatorAlgorithm(algorithm)), sequence, seed);
}

ComputeResult ComputeResponse(const char* challenge, const char* passPhrase, HashAlgorithm preferred,
                              bool decrement) noexcept {
    ComputeResult result;
    ChallengeParts parts;
    if (!ReadCalculatorChallenge(challenge, parts)) {
        Fail(result, ComputeStatus::InvalidChallenge, InvalidChallengeMessage);
        return result;
    }
    const HashAlgorithm named = NamedAlgorithm(parts);
    result.algorithm = named == AlgorithmUnspecified ? preferred : named;
    result.sequence = parts.sequence;

    // The crunch joins seed and pass phrase in memory of its own; memory for
    // the seed's copy, and for the texts below, fails the same way.
    OtpKey key;
    if (!CopyText(result.seed, parts.seed) || CrunchKey(result.algorithm, key, result.seed.c_str(), passPhrase) != 0) {
        Fail(result, ComputeStatus::KeyCrunchFailed, KeyCrunchFailedMessage);
        return result;
    }
    if (!WriteChallengeField(result, challenge, decrement)) {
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
