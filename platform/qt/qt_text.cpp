#include "platform/qt/qt_text.h"

#include <cstddef>
#include <utility>

#include "base/secret_buffer.h"
#include "base/secure_wipe.h"
#include "platform/out_of_memory.h"

namespace zorvan {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point that starts at units[index], and how many units it takes:
// a surrogate pair is one code point, a surrogate without its partner reads
// as U+FFFD, as Qt's own conversion to 8-bit text reads it.
char32_t CodePointAt(const char16_t* units, qsizetype size, qsizetype index, qsizetype& taken) {
    const char16_t unit = units[index];
    taken = 1;
    if (IsHighSurrogate(unit) && index + 1 < size && IsLowSurrogate(units[index + 1])) {
        taken = 2;
        return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{units[index + 1]} - 0xDC00);
    }
    return IsHighSurrogate(unit) || IsLowSurrogate(unit) ? ReplacementCharacter : char32_t{unit};
}

// Writes the UTF-8 form of `codePoint` to `bytes`; returns its length, 1 to 4.
std::size_t EncodeUtf8(char32_t codePoint, char (&bytes)[4]) {
    if (codePoint < 0x80) {
        bytes[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    bytes[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

}  // namespace

QString ToQString(const char* text) { return QString::fromUtf8(text); }

// The conversion to UTF-8 is done by hand, straight into a wiping buffer:
// QString::toUtf8 would build the bytes in a buffer of Qt's own and release
// it unwiped, and the password field's text, the pass phrase, comes this way.
// The text ends at its first NUL, as 8-bit text does.
CString FromQString(const QString& text) {
    const QStringView view(text);
    const char16_t* units = view.utf16();
    const qsizetype size = view.size();
    SecretBuffer bytes;
    // Room for the longest conversion, so the buffer never grows, and so
    // never leaves a copy behind.
    if (!bytes.Reserve(LongestUtf8Bytes(size))) {
        OutOfMemory();
    }
    char encoded[4];
    for (qsizetype index = 0, taken = 0; index < size && units[index] != 0; index += taken) {
        const std::size_t length = EncodeUtf8(CodePointAt(units, size, index, taken), encoded);
        if (!bytes.Append(encoded, length)) {
            OutOfMemory();
        }
    }
    SecureWipe(encoded, sizeof encoded);
    return CString(std::move(bytes));
}

}  // namespace zorvan
