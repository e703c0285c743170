/*
 * Passes reads and writes on to the profile functions, checking that a string read is terminated,
 * and builds the UTF-16 and pseudo-random bytes that tests put in files.
 */
#include "tests/profile/profile_calls.h"

#include <gtest/gtest.h>

#include "profile/profile.h"

namespace zorvan::testing {
namespace {

// Works unit by unit, so unpaired surrogates pass through: U+20AC gives AC 20 in little-endian
// order, 20 AC in big-endian.
std::string Utf16(std::u16string_view text, bool littleEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes.append(littleEndian ? std::string{low, high} : std::string{high, low});
    }
    return bytes;
}

}  // namespace

std::string ReadString(const std::string& path, const char* key, std::uint32_t size) {
    // The filler is not NUL, so the terminator checked below must come from the call.
    std::string buffer(size, '#');
    const std::uint32_t length =
        GetPrivateProfileStringA("Defaults", key, "default", buffer.data(), size, path.c_str());
    EXPECT_EQ(buffer[length], '\0');
    return buffer.substr(0, length);
}

std::int32_t ReadInt(const std::string& path, const char* key, std::int32_t defaultValue) {
    return GetPrivateProfileIntA("Defaults", key, defaultValue, path.c_str());
}

bool WriteKey(const std::string& path, const char* key, const std::string& value) {
    return WritePrivateProfileStringA("Defaults", key, value.c_str(), path.c_str());
}

std::string RandomBytes(std::size_t count) {
    std::string bytes;
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32; the top byte is taken because the low bits of
        // such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(seed >> 24));
    }
    return bytes;
}

std::string Utf16Le(std::u16string_view text) { return Utf16(text, true); }
std::string Utf16Be(std::u16string_view text) { return Utf16(text, false); }

}  // namespace zorvan::testing
