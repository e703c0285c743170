#include "profile/text_form.h"

#include <cstddef>
#include <cstdint>

namespace zorvan {
namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16Mark = "\xFF\xFE";

void AppendUtf8(std::string& out, char32_t codePoint) {
    const auto byte = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

void AppendUtf16(std::string& out, char16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string Utf16ToUtf8(std::string_view bytes) {
    const auto unitAt = [&](std::size_t index) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * index]) |
                                     static_cast<unsigned char>(bytes[2 * index + 1]) << 8);
    };
    const std::size_t units = bytes.size() / 2;
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(text, unit);
        }
    }
    return text;
}

// The code point UTF-8 (surrogates allowed) starts `text` with, taken off
// its front; nothing for a malformed or overlong sequence.
std::optional<char32_t> TakeCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC0 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF8 ? 4
                                             : 0;
    if (length == 0 || text.size() < length) {
        return std::nullopt;
    }
    char32_t codePoint = length == 1 ? char32_t{lead} : char32_t{lead} & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < Smallest[length] || codePoint > 0x10FFFF) {
        return std::nullopt;
    }
    text.remove_prefix(length);
    return codePoint;
}

std::optional<std::string> Utf8ToUtf16(std::string_view text) {
    std::string bytes;
    bytes.reserve(2 * text.size());
    while (!text.empty()) {
        const std::optional<char32_t> codePoint = TakeCodePoint(text);
        if (!codePoint) {
            return std::nullopt;
        }
        if (*codePoint < 0x10000) {
            AppendUtf16(bytes, static_cast<char16_t>(*codePoint));
        } else {
            AppendUtf16(bytes, static_cast<char16_t>(0xD800 + ((*codePoint - 0x10000) >> 10)));
            AppendUtf16(bytes, static_cast<char16_t>(0xDC00 + ((*codePoint - 0x10000) & 0x3FF)));
        }
    }
    return bytes;
}

}  // namespace

std::optional<ProfileText> DecodeProfileText(std::string_view bytes) {
    if (bytes.starts_with(Utf16Mark)) {
        bytes.remove_prefix(Utf16Mark.size());
        if (bytes.size() % 2 != 0) {
            return std::nullopt;
        }
        return ProfileText{TextForm::Utf16Marked, Utf16ToUtf8(bytes)};
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    if (bytes.starts_with(Utf8Mark)) {
        return ProfileText{TextForm::Utf8Marked, std::string(bytes.substr(Utf8Mark.size()))};
    }
    return ProfileText{TextForm::Plain, std::string(bytes)};
}

std::optional<std::string> EncodeProfileText(TextForm form, std::string_view text) {
    switch (form) {
    case TextForm::Plain:
        return std::string(text);
    case TextForm::Utf8Marked:
        return std::string(Utf8Mark).append(text);
    case TextForm::Utf16Marked:
        if (std::optional<std::string> bytes = Utf8ToUtf16(text)) {
            return std::string(Utf16Mark).append(*bytes);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zorvan
