#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvan {

// How a profile file's bytes carry its text: 8-bit text as it stands,
// 8-bit text after a UTF-8 byte order mark, or UTF-16LE after its byte
// order mark (Notepad's "Unicode", which Windows reads and writes as such).
enum class TextForm { Plain, Utf8Marked, Utf16Marked };

struct ProfileText {
    TextForm form = TextForm::Plain;
    std::string text;  // 8-bit; UTF-8 for a file in UTF-16
};

// The text a file's bytes hold. UTF-16 turns into UTF-8, an unpaired
// surrogate into the three bytes UTF-8 would give its code point (WTF-8),
// so that every UTF-16 file of whole code units comes back byte for byte.
// Nothing for bytes that hold no text: NUL bytes without a UTF-16 mark
// (binary data, UTF-16 without its mark), or UTF-16 of an odd length.
std::optional<ProfileText> DecodeProfileText(std::string_view bytes);

// The bytes of a file holding `text` in `form`, with its mark. Nothing
// when the text has no UTF-16 form: bytes that are not UTF-8 (as
// DecodeProfileText gives it, unpaired surrogates included).
std::optional<std::string> EncodeProfileText(TextForm form, std::string_view text);

}  // namespace zorvan
