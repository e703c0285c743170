// Arbitrary profile-file contents, then a write of one key and reads of every
// key before and after it.
//
// Input: the file contents; optionally a NUL, then one byte that chooses the
// section, one that chooses the key (each counted modulo the number of names
// read below), and the value (the rest). The last NUL of the input is the one
// that counts, so the file may hold NUL bytes too.
//
// Checked for every input: a file with NUL bytes that is not UTF-16 (after
// its byte order mark, of whole code units) holds no key and is never
// written. Otherwise the write either fails (only a name or value with a
// line end may, or one that is no UTF-8 for a file in UTF-16) and leaves
// the file byte for byte as it was, or succeeds; then the written value
// reads back, every other key reads as before, the file keeps its form
// (UTF-16, a UTF-8 byte order mark), and its text differs from the old one
// only by the written key's line (replaced or added, with its section
// header when that was missing) and blank lines, so nothing is lost or
// damaged.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "profile/profile.h"

namespace {

// ---------------------------------------------------------------------------
// The file read a second way: lines end at LF, CRs before it are dropped;
// names and values lose the blanks at both ends; ";" starts a comment; the
// first of duplicate sections and keys wins, and names compare without regard
// to ASCII letter case.

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::vector<std::string_view> Lines(std::string_view file) {
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        file = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
    }
    return lines;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trimmed(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trimmed(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> KeyAndValue(std::string_view line) {
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') {
        return std::nullopt;
    }
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{Trimmed(trimmed.substr(0, equals)), Trimmed(trimmed.substr(equals + 1))};
}

struct Section {
    std::string_view name;
    std::vector<KeyLine> keys;
};

// The sections in file order, the first of duplicates only, each with its
// keys, the first of duplicates only.
std::vector<Section> Sections(std::string_view file) {
    std::vector<Section> sections;
    Section* current = nullptr;
    for (std::string_view line : Lines(file)) {
        if (auto name = SectionName(line)) {
            current = nullptr;
            bool seen = false;
            for (const Section& section : sections) {
                seen = seen || SameName(section.name, *name);
            }
            if (!seen) {
                current = &sections.emplace_back(Section{*name, {}});
            }
        } else if (auto keyLine = KeyAndValue(line); keyLine && current) {
            bool seen = false;
            for (const KeyLine& known : current->keys) {
                seen = seen || SameName(known.key, keyLine->key);
            }
            if (!seen) {
                current->keys.push_back(*keyLine);
            }
        }
    }
    return sections;
}

std::optional<std::string_view> ValueIn(const std::vector<Section>& sections, std::string_view section,
                                        std::string_view key) {
    for (const Section& candidate : sections) {
        if (!SameName(candidate.name, section)) {
            continue;
        }
        for (const KeyLine& line : candidate.keys) {
            if (SameName(line.key, key)) {
                return line.value;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

enum class Form { Plain, Utf8Marked, Utf16 };

struct FileText {
    Form form;
    std::string text;
};

// The file's bytes as text, read a second way: after "FF FE", UTF-16LE
// units, pairs of surrogates joined, each code point in UTF-8's 1 to 4
// bytes (an unpaired surrogate in 3); else the bytes themselves, after a
// UTF-8 byte order mark if there is one. Nothing for an odd number of
// UTF-16 bytes, or a NUL in 8-bit text.
std::optional<FileText> TextOf(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        if (bytes.size() % 2 != 0) {
            return std::nullopt;
        }
        std::u32string points;
        for (std::size_t i = 2; i < bytes.size(); i += 2) {
            const char32_t unit = char32_t{static_cast<unsigned char>(bytes[i])} |
                                  char32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
            if (!points.empty() && unit >= 0xDC00 && unit <= 0xDFFF && points.back() >= 0xD800 &&
                points.back() <= 0xDBFF) {
                points.back() = 0x10000 + ((points.back() - 0xD800) << 10) + (unit - 0xDC00);
            } else {
                points.push_back(unit);
            }
        }
        std::string text;
        for (const char32_t point : points) {
            const int extra = point < 0x80 ? 0 : point < 0x800 ? 1 : point < 0x10000 ? 2 : 3;
            constexpr unsigned char Lead[] = {0x00, 0xC0, 0xE0, 0xF0};
            text.push_back(static_cast<char>(Lead[extra] | (point >> (6 * extra))));
            for (int k = extra - 1; k >= 0; --k) {
                text.push_back(static_cast<char>(0x80 | ((point >> (6 * k)) & 0x3F)));
            }
        }
        return FileText{Form::Utf16, text};
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return FileText{Form::Utf8Marked, std::string(bytes.substr(3))};
    }
    return FileText{Form::Plain, std::string(bytes)};
}

// UTF-8 by the table of well-formed byte sequences, surrogates allowed.
bool IsUtf8(std::string_view text) {
    const auto in = [](unsigned byte, unsigned low, unsigned high) { return byte >= low && byte <= high; };
    for (std::size_t i = 0; i < text.size();) {
        const auto at = [&](std::size_t k) {
            return i + k < text.size() ? unsigned{static_cast<unsigned char>(text[i + k])} : 0u;
        };
        const unsigned lead = at(0);
        std::size_t length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (in(lead, 0xC2, 0xDF) && in(at(1), 0x80, 0xBF)) {
            length = 2;
        } else if (in(lead, 0xE0, 0xEF) && in(at(1), lead == 0xE0 ? 0xA0 : 0x80, 0xBF) && in(at(2), 0x80, 0xBF)) {
            length = 3;
        } else if (in(lead, 0xF0, 0xF4) && in(at(1), lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) &&
                   in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF)) {
            length = 4;
        }
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The service under test.

constexpr const char* Missing = "\x01missing";
constexpr std::int32_t MissingInt = -123456789;
constexpr std::uint32_t StoreBufferSize = 260;  // what the settings store reads with

struct Reads {
    std::string full;   // with a buffer larger than the file
    std::string store;  // with the store's buffer
    std::int32_t number;

    bool operator==(const Reads&) const = default;
};

Reads ReadKey(const std::string& file, const std::string& section, const std::string& key, std::size_t fullSize,
              std::string_view input) {
    Reads reads;
    for (auto [size, into] :
         {std::pair{static_cast<std::uint32_t>(fullSize), &reads.full}, std::pair{StoreBufferSize, &reads.store}}) {
        // Exactly the size the call is told, so that the sanitizer sees a
        // write past it; filled so that a missing terminator shows.
        const auto buffer = std::make_unique<char[]>(size);
        std::memset(buffer.get(), '#', size);
        const std::uint32_t copied =
            GetPrivateProfileStringA(section.c_str(), key.c_str(), Missing, buffer.get(), size, file.c_str());
        FUZZ_CHECK(copied < size && buffer[copied] == '\0', input);
        *into = buffer.get();
    }
    FUZZ_CHECK(reads.full.compare(0, StoreBufferSize - 1, reads.store) == 0, input);
    reads.number = GetPrivateProfileIntA(section.c_str(), key.c_str(), MissingInt, file.c_str());
    return reads;
}

std::string FileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

// One private directory per fuzzing process, removed at exit.
const std::string& ProfilePath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        static const std::filesystem::path directory = pattern;
        std::atexit([] { std::filesystem::remove_all(directory); });
        return pattern + "/zorvan.ini";
    }();
    return path;
}

// "%d" of a 32-bit integer gives this text exactly.
std::optional<std::int32_t> WrittenInteger(std::string_view text) {
    const std::string digits(text);
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno != 0 || value < INT32_MIN || value > INT32_MAX || std::to_string(value) != digits) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

struct Name {
    std::string section;
    std::string key;
};

// A name the C interface can take: not empty, and no NUL inside.
bool IsPassableName(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

// The names the settings store uses, some of them in other letter case, and
// every name the file holds.
std::vector<Name> NamesToRead(const std::vector<Section>& sections) {
    std::vector<Name> names;
    for (const char* key : {"X", "Y", "AutoPaste", "AutoCopy", "AutoDecrement", "AutoClear", "Algorithm", "Challenge",
                            "challenge", "Fresh"}) {
        names.push_back({"Defaults", key});
    }
    names.push_back({"DEFAULTS", "AUTOPASTE"});
    names.push_back({"Fresh", "Challenge"});
    for (const Section& section : sections) {
        for (const KeyLine& key : section.keys) {
            if (IsPassableName(section.name) && IsPassableName(key.key)) {
                names.push_back({std::string(section.name), std::string(key.key)});
            }
        }
    }
    return names;
}

// The lines of `after` are those of `before` with the written key's line
// replaced or added (with a header for its section when that was new) and
// perhaps blank lines added; nothing else changed. Line ends may change.
void CheckOnlyTheKeyLineChanged(std::string_view before, std::string_view after, const Name& written,
                                std::string_view value, std::string_view input) {
    bool sectionWasThere = false;
    for (const Section& section : Sections(before)) {
        sectionWasThere = sectionWasThere || SameName(section.name, written.section);
    }
    const std::vector<std::string_view> old = Lines(before), now = Lines(after);
    if (old == now) {
        return;  // the key already had this value
    }
    std::size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
        ++suffix;
    }

    const std::size_t removed = old.size() - prefix - suffix;
    FUZZ_CHECK(removed <= 1, input);
    if (removed == 1) {
        const auto line = KeyAndValue(old[prefix]);
        FUZZ_CHECK(line && SameName(line->key, written.key), input);
    }
    int keyLines = 0;
    for (std::size_t i = prefix; i < now.size() - suffix; ++i) {
        if (Trimmed(now[i]).empty()) {
            continue;
        }
        if (auto section = SectionName(now[i]); section && !sectionWasThere) {
            FUZZ_CHECK(SameName(*section, written.section), input);
            continue;
        }
        const auto line = KeyAndValue(now[i]);
        FUZZ_CHECK(line && SameName(line->key, written.key) && line->value == value, input);
        ++keyLines;
    }
    FUZZ_CHECK(keyLines == 1, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t separator = input.rfind('\0');
    const std::string_view contents = input.substr(0, separator);
    const std::string_view choices =
        separator == std::string_view::npos ? std::string_view() : input.substr(separator + 1);
    const std::string& path = ProfilePath();
    WriteFile(path, contents);
    const std::optional<FileText> text = TextOf(contents);

    const std::vector<Section> sections = text ? Sections(text->text) : std::vector<Section>();
    std::vector<Name> names = NamesToRead(sections);
    if (names.size() > 64) {
        names.resize(64);  // enough to see damage, few enough to stay fast
    }

    // The section and key to write, from the choice bytes: a name the store
    // uses, a new one or one the file holds; the value is the rest.
    const std::uint8_t pick = choices.size() > 0 ? static_cast<std::uint8_t>(choices[0]) : 0;
    const std::uint8_t keyPick = choices.size() > 1 ? static_cast<std::uint8_t>(choices[1]) : 0;
    const std::string value(choices.size() >= 2 ? choices.substr(2) : "otp-md5 98 ke1234");
    Name written = names[pick % names.size()];
    written.key = names[keyPick % names.size()].key;

    const std::size_t fullSize = size + 64;  // more than any value or default can take
    std::vector<Reads> before;
    for (const Name& name : names) {
        before.push_back(ReadKey(path, name.section, name.key, fullSize, input));
        if (!text) {
            FUZZ_CHECK(before.back() == (Reads{Missing, Missing, MissingInt}), input);
        }
    }
    FUZZ_CHECK(FileContents(path) == contents, input);

    const bool ok =
        WritePrivateProfileStringA(written.section.c_str(), written.key.c_str(), value.c_str(), path.c_str());
    const std::string after = FileContents(path);
    if (!ok) {
        // Only a file that holds no text, or a text with a line end, which
        // cannot be one key line, or one with no UTF-16 form for a file in
        // UTF-16; every other write must work.
        FUZZ_CHECK(!text || HasLineEnd(written.section) || HasLineEnd(written.key) || HasLineEnd(value) ||
                       (text->form == Form::Utf16 && !IsUtf8(written.section + written.key + value)),
                   input);
        FUZZ_CHECK(after == contents, input);
        return 0;
    }
    FUZZ_CHECK(text, input);
    const std::optional<FileText> afterText = TextOf(after);
    FUZZ_CHECK(afterText && afterText->form == text->form, input);

    const std::string_view expected = Trimmed(value);
    CheckOnlyTheKeyLineChanged(text->text, afterText->text, written, expected, input);
    FUZZ_CHECK(ValueIn(Sections(afterText->text), written.section, written.key) == expected, input);

    for (std::size_t i = 0; i < names.size(); ++i) {
        const Reads now = ReadKey(path, names[i].section, names[i].key, fullSize, input);
        if (!SameName(names[i].section, written.section) || !SameName(names[i].key, written.key)) {
            FUZZ_CHECK(now == before[i], input);
            continue;
        }
        FUZZ_CHECK(now.full == expected, input);
        FUZZ_CHECK(now.store == expected.substr(0, StoreBufferSize - 1), input);
        if (const auto number = WrittenInteger(expected)) {
            FUZZ_CHECK(now.number == *number, input);
        }
    }
    return 0;
}
