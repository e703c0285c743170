#pragma once

#include <cstdint>
#include <string_view>

// What Zorvan remembers, in one table: the section of the profile file, each
// key's name and its default when absent, and the rules that turn a stored
// value into a preference and back.
namespace zorvan::settings {

inline constexpr const char* Section = "Defaults";

struct IntegerKey {
    const char* name;
    std::int32_t defaultValue;
};

struct TextKey {
    const char* name;
    const char* defaultValue;
};

// The calculator window's outer rectangle, left and top edge in screen pixels.
inline constexpr IntegerKey X{"X", 20};
inline constexpr IntegerKey Y{"Y", 20};

// The four automatic actions: any value but 0 means on.
inline constexpr IntegerKey AutoPaste{"AutoPaste", 1};
inline constexpr IntegerKey AutoCopy{"AutoCopy", 1};
inline constexpr IntegerKey AutoDecrement{"AutoDecrement", 0};
inline constexpr IntegerKey AutoClear{"AutoClear", 0};

// The digest for a challenge that names none, stored as one of these texts.
inline constexpr const char* Md4Text = "MD4";
inline constexpr const char* Md5Text = "MD5";
inline constexpr TextKey Algorithm{"Algorithm", Md5Text};

// The last challenge a response was computed for, byte for byte.
inline constexpr TextKey Challenge{"Challenge", ""};

// 1 (MD5) only for "MD5" exactly, letter case significant; anything else,
// "md5" and the empty text included, gives 0 (MD4).
constexpr std::int32_t UseMd5FromAlgorithmText(std::string_view text) { return text == Md5Text ? 1 : 0; }

constexpr const char* AlgorithmTextFor(std::int32_t useMd5) { return useMd5 != 0 ? Md5Text : Md4Text; }

}  // namespace zorvan::settings
