#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/line_ends.h"
#include "tests/support/temp_directory.h"

// The profile operations as the tests call them, in section "Defaults",
// the file they work on, and the texts they feed them. Declared without the profile header, so
// that a test that needs windows.h, which declares the system's own
// profile functions under the same names, can call ours too.
namespace zorvan::testing {

// A profile file of its own for each test, in a fresh directory.
class ProfileFile : public ::testing::Test {
protected:
    TempDirectory m_directory;
    std::string m_path = m_directory / "zorvan.ini";
};

// The key's value read into a buffer of `size`, or "default".
std::string ReadString(const std::string& path, const char* key, std::uint32_t size = 260);
std::int32_t ReadInt(const std::string& path, const char* key, std::int32_t defaultValue);
bool WriteKey(const std::string& path, const char* key, const std::string& value);

// Bytes from a fixed pseudo-random sequence.
std::string RandomBytes(std::size_t count);

inline const std::string Utf16Mark = "\xFF\xFE";
std::string Utf16Le(std::u16string_view text);
std::string Utf16Be(std::u16string_view text);

}  // namespace zorvan::testing
