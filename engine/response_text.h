#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/otp_key.h"
#include "engine/response_encoding.h"

namespace zorvan {

struct OtpParameters;

// A line of response text, formed in the object itself and wiped with it, so
// that a list of any length leaves no copies of responses in the heap. It
// holds the longest line the terminal program prints: a list line's
// "-2147483648: " and a re-initialisation of 102 characters. It takes no
// memory from the heap; a longer line is a fault of the program, and stops
// it (std::abort) rather than be cut.
class ResponseText {
public:
    ResponseText() = default;
    ~ResponseText();
    ResponseText(const ResponseText&) = delete;
    ResponseText& operator=(const ResponseText&) = delete;

    std::string_view Text() const { return {m_text, m_length}; }

    // `sequence` in decimal.
    void AppendNumber(std::int32_t sequence);
    void Append(std::string_view text);
    // The response for `key`: the six words in upper case with single spaces,
    // as RFC 2289 has a generator present them, or the 8 key bytes in order
    // as 16 lower-case hex digits in four groups of four
    // ("5bf0 75d9 959d 036f").
    void AppendResponse(const OtpKey& key, ResponseEncoding encoding);
    // RFC 2243's extended response, which names its encoding: "word:" or
    // "hex:", then the response.
    void AppendExtendedResponse(const OtpKey& key, ResponseEncoding encoding);
    // RFC 2243's re-initialisation: "init-word:" or "init-hex:", the current
    // response, a colon, the new parameters ("md5 499 ke1235"), a colon, and
    // the response for `nextKey`, the key of the new parameters' sequence
    // number. The seed of `next` holds at most 16 characters.
    void AppendReinitialisation(const OtpKey& key, const OtpParameters& next, const OtpKey& nextKey,
                                ResponseEncoding encoding);

private:
    char m_text[128];
    std::size_t m_length = 0;
};

}  // namespace zorvan
