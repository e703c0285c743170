#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zorvan {

// A broken invariant ends the run like a crash, so libFuzzer keeps the input
// that broke it. `input` is printed with every byte outside printable ASCII
// escaped, since that is where the interesting cases hide.
[[noreturn]] inline void FailInvariant(const char* condition, const char* file, int line, std::string_view input) {
    std::fprintf(stderr, "%s:%d: broken invariant: %s\ninput: \"", file, line, condition);
    for (const char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            std::fputc(byte, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", byte);
        }
    }
    std::fputs("\"\n", stderr);
    std::abort();
}

}  // namespace zorvan

#define FUZZ_CHECK(condition, input)                                          \
    do {                                                                      \
        if (!(condition)) {                                                   \
            ::zorvan::FailInvariant(#condition, __FILE__, __LINE__, (input)); \
        }                                                                     \
    } while (false)
