#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows takes paths in UTF-16 (the W functions); inside, text is UTF-8.
namespace zorvan {

// Nothing for bytes that are not UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// An unpaired surrogate, which no UTF-8 holds, turns into U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace zorvan
