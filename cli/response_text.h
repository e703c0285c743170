#pragma once

#include <cstdint>
#include <string>

#include "engine/otp_key.h"

namespace zorvan::cli {

// The six words for `key` in lower case, as the calculator shows them.
std::string ResponseWords(const OtpKey& key);

// "SEQUENCE: words", the line for one sequence number of a --count list.
std::string NumberedResponse(std::int32_t sequence, const OtpKey& key);

}  // namespace zorvan::cli
