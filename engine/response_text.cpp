#include "engine/response_text.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "base/secure_wipe.h"
#include "engine/otp_algorithm.h"
#include "engine/reinitialisation.h"
#include "engine/six_words.h"

namespace zorvan {

ResponseText::~ResponseText() { SecureWipe(m_text, sizeof m_text); }

void ResponseText::AppendNumber(std::int32_t sequence) {
    char digits[11];  // "-2147483648"
    const char* const end = std::to_chars(digits, digits + sizeof digits, sequence).ptr;
    Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void ResponseText::Append(std::string_view text) {
    // Every line's parts are bounded and checked before they get here: a
    // longer line is a fault of the program, and is stopped rather than cut.
    if (text.size() > sizeof m_text - m_length) {
        std::abort();
    }
    std::memcpy(m_text + m_length, text.data(), text.size());
    m_length += text.size();
}

void ResponseText::AppendResponse(const OtpKey& key, ResponseEncoding encoding) {
    if (encoding == ResponseEncoding::Hex) {
        static constexpr char Digits[] = "0123456789abcdef";
        char hex[19];  // four groups of four digits, three spaces
        std::size_t length = 0;
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (i > 0 && i % 2 == 0) {
                hex[length++] = ' ';
            }
            hex[length++] = Digits[key[i] >> 4];
            hex[length++] = Digits[key[i] & 15];
        }
        Append(std::string_view(hex, length));
        SecureWipe(hex, sizeof hex);
        return;
    }
    char words[30];
    Append(EncodeSixWords(words, key));
    SecureWipe(words, sizeof words);
}

void ResponseText::AppendExtendedResponse(const OtpKey& key, ResponseEncoding encoding) {
    Append(encoding == ResponseEncoding::Hex ? "hex:" : "word:");
    AppendResponse(key, encoding);
}

void ResponseText::AppendReinitialisation(const OtpKey& key, const OtpParameters& next, const OtpKey& nextKey,
                                          ResponseEncoding encoding) {
    Append(encoding == ResponseEncoding::Hex ? "init-hex:" : "init-word:");
    AppendResponse(key, encoding);
    Append(":");
    Append(AlgorithmIdentifier(next.algorithm));
    Append(" ");
    AppendNumber(next.sequence);
    Append(" ");
    Append(next.seed);
    Append(":");
    AppendResponse(nextKey, encoding);
}

}  // namespace zorvan
