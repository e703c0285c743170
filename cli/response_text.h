#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/otp_key.h"

namespace zorvan::cli {

enum class ResponseForm { Words, Hex };

// One line of output for `key`: the response alone, or "SEQUENCE: RESPONSE"
// for a --count list. The response is the six words in upper case with
// single spaces, as RFC 2289 has a generator present them (hosts may refuse
// them in lower case, which the calculator shows for a person to read), or
// the 8 key bytes in order as 16 lower-case hex digits in four groups of
// four ("5bf0 75d9 959d 036f"). The text is formed in the object itself and
// wiped with it: a list of any length leaves no copies of responses in the
// heap.
class ResponseLine {
public:
    ResponseLine(const OtpKey& key, ResponseForm form);
    ResponseLine(std::int32_t sequence, const OtpKey& key, ResponseForm form);
    ~ResponseLine();
    ResponseLine(const ResponseLine&) = delete;
    ResponseLine& operator=(const ResponseLine&) = delete;

    std::string_view Text() const { return {m_text, m_length}; }

private:
    void Append(char byte);
    void AppendResponse(const OtpKey& key, ResponseForm form);

    // "-2147483648: " and six words of four letters with five spaces.
    char m_text[13 + 29];
    std::size_t m_length = 0;
};

}  // namespace zorvan::cli
