#pragma once

#include <cstring>
#include <string>

namespace zorvan::cli {

// "SENTENCE: REASON.", the reason being the system's text for the errno
// value `error` ("Is a directory"), or "SENTENCE." when `error` is 0.
inline std::string WithReason(const char* sentence, int error) {
    std::string text = sentence;
    if (error != 0) {
        text = text + ": " + std::strerror(error);
    }
    return text + ".";
}

}  // namespace zorvan::cli
