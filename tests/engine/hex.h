#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvan::testing {

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
}

// `hex` holds exactly 2 * N lower-case or upper-case hex digits.
template <std::size_t N>
std::array<std::uint8_t, N> FromHex(std::string_view hex) {
    auto value = [](char digit) { return digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10; };
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value(hex[2 * i]) << 4 | value(hex[2 * i + 1]));
    }
    return bytes;
}

}  // namespace zorvan::testing
