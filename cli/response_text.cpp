/*
 * Formats a key as hex or six words, after an optional sequence number, inside a fixed buffer that
 * the destructor wipes.
 */
#include "cli/response_text.h"

#include <charconv>

#include "base/secure_wipe.h"
#include "engine/six_words.h"

namespace zorvan::cli {

ResponseLine::ResponseLine(const OtpKey& key, ResponseForm form) { AppendResponse(key, form); }

ResponseLine::ResponseLine(std::int32_t sequence, const OtpKey& key, ResponseForm form) {
    const std::to_chars_result number = std::to_chars(m_text, m_text + sizeof m_text, sequence);
    m_length = static_cast<std::size_t>(number.ptr - m_text);
    Append(':');
    Append(' ');
    AppendResponse(key, form);
}

ResponseLine::~ResponseLine() { SecureWipe(m_text, sizeof m_text); }

// There is no bounds check: the longest prefix, 13 bytes, and the longest response, 29, exactly
// fill the buffer, leaving no terminator.
void ResponseLine::Append(char byte) { m_text[m_length++] = byte; }

void ResponseLine::AppendResponse(const OtpKey& key, ResponseForm form) {
    if (form == ResponseForm::Hex) {
        static constexpr char kDigits[] = "0123456789abcdef";
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (i > 0 && i % 2 == 0)
                Append(' ');
            // High half first: 0x5b becomes "5b".
            Append(kDigits[key[i] >> 4]);
            Append(kDigits[key[i] & 15]);
        }
        return;
    }
    char words[30];
    EncodeSixWords(words, key);
    for (const char* letter = words; *letter != '\0'; ++letter)
        Append(*letter);
    // The words are a second copy of the response, on the stack, which the destructor does not
    // reach.
    SecureWipe(words, sizeof words);
}

}  // namespace zorvan::cli
