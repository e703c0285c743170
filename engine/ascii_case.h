#pragma once

namespace zorvan {

// The letters A to Z as a to z; every other byte stays as it is, whatever the
// locale. The algorithm words and the dictionary's words are ASCII.
constexpr char LowerCaseAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace zorvan
