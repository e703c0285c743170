#include "profile/profile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "profile/ini_text.h"
#include "profile/lock_wait.h"
#include "profile/profile_file.h"
#include "profile/text_form.h"

namespace {

// The text of the file read; nothing when it could not be read or holds no
// text (see DecodeProfileText), and so is never rewritten.
std::optional<zorvan::ProfileText> ProfileTextOf(const std::optional<std::string>& bytes) {
    return bytes ? zorvan::DecodeProfileText(*bytes) : std::nullopt;
}

std::optional<std::string> FindProfileValue(const char* section, const char* key, const char* fileName) {
    if (section == nullptr || key == nullptr || fileName == nullptr) {
        return std::nullopt;
    }
    try {
        // A file that is missing, cannot be read or holds no text holds no
        // keys.
        const std::optional<zorvan::ProfileText> text = ProfileTextOf(zorvan::ReadProfileFile(fileName));
        if (!text) {
            return std::nullopt;
        }
        const std::optional<std::string_view> value = zorvan::FindIniValue(text->text, section, key);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    } catch (const std::bad_alloc&) {
        // Memory that runs out reads as a file that cannot be read: the
        // profile operations answer with results, never by throwing.
        return std::nullopt;
    }
}

// The decimal integer the value starts with; text after the digits does
// not count, as on Windows. A value that does not start with a number that
// fits in 32 bits (empty, a word, too many digits) has none, and the reader
// gets its default.
std::optional<std::int32_t> ParseProfileInt(std::string_view value) {
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
    }
    std::int32_t number = 0;
    if (std::from_chars(value.data(), value.data() + value.size(), number).ec != std::errc()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::int32_t GetPrivateProfileIntA(const char* section, const char* key, std::int32_t defaultValue,
                                   const char* fileName) {
    const std::optional<std::string> value = FindProfileValue(section, key, fileName);
    return value ? ParseProfileInt(*value).value_or(defaultValue) : defaultValue;
}

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                       std::uint32_t size, const char* fileName) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    const std::optional<std::string> value = FindProfileValue(section, key, fileName);
    const std::string_view text =
        value ? std::string_view(*value) : std::string_view(defaultValue != nullptr ? defaultValue : "");
    const std::size_t copied = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<std::uint32_t>(copied);
}

bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName) {
    zorvan::LockWait wait;
    return zorvan::WriteProfileString(section, key, value, fileName, wait);
}

bool zorvan::WriteProfileString(const char* section, const char* key, const char* value, const char* fileName,
                                LockWait& wait) {
    // A value with a line end would turn into lines of its own (a forged key
    // or section) and never read back; such a write fails instead.
    if (section == nullptr || key == nullptr || value == nullptr || fileName == nullptr ||
        !zorvan::IsWritableIniEntry(section, key, value)) {
        return false;
    }
    try {
        // A file that exists but cannot be read, or holds no text, is not
        // overwritten with our key alone: that would lose all that is in it.
        // The new text keeps the old one's form (UTF-16, a byte order mark)
        // and its size limit, so that it reads back.
        return zorvan::RewriteProfileFile(fileName, wait, [&](const std::string& bytes) -> std::optional<std::string> {
            const std::optional<zorvan::ProfileText> old = zorvan::DecodeProfileText(bytes);
            if (!old) {
                return std::nullopt;
            }
            std::optional<std::string> edited = zorvan::EncodeProfileText(
                old->form, zorvan::SetIniValue(old->text, section, key, value, zorvan::ProfileLineEnd));
            return edited && edited->size() <= zorvan::LargestFile ? edited : std::nullopt;
        });
    } catch (const std::bad_alloc&) {
        // Out of memory before the new file replaced the old one: the old
        // file stands as it was.
        return false;
    }
}
