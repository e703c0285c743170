#include "cli/response_text.h"

#include "engine/six_words.h"

namespace zorvan::cli {

std::string ResponseWords(const OtpKey& key) {
    char words[30];
    std::string text = EncodeSixWords(words, key);
    for (char& letter : text) {
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    }
    return text;
}

std::string NumberedResponse(std::int32_t sequence, const OtpKey& key) {
    return std::to_string(sequence) + ": " + ResponseWords(key);
}

}  // namespace zorvan::cli
