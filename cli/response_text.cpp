#include "cli/response_text.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "engine/six_words.h"

namespace zorvan::cli {

std::string ResponseWords(const OtpKey& key) {
    char words[30];
    std::string text = EncodeSixWords(words, key);
    std::transform(text.begin(), text.end(), text.begin(), LowerCaseAscii);
    return text;
}

std::string NumberedResponse(std::int32_t sequence, const OtpKey& key) {
    return std::to_string(sequence) + ": " + ResponseWords(key);
}

}  // namespace zorvan::cli
