#include "profile/ini_text.h"

#include <cstddef>
#include <vector>

#include "base/ascii_case.h"

namespace zorvan {
namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

enum class LineKind { Other, Header, Key };

struct IniLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section name of a header, key name of a key line
    std::string_view value;  // value of a key line
};

IniLine ClassifyLine(std::string_view line) {
    const std::string_view body = Trim(line);
    if (body.empty() || body.front() == ';') {
        return {};
    }
    if (body.front() == '[') {
        const std::size_t close = body.find(']');
        if (close != std::string_view::npos) {
            return {LineKind::Header, Trim(body.substr(1, close - 1)), {}};
        }
    }
    const std::size_t equals = body.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    const std::string_view name = Trim(body.substr(0, equals));
    if (name.empty()) {
        return {};
    }
    return {LineKind::Key, name, Trim(body.substr(equals + 1))};
}

// Takes the next line off the front of `rest`, without its LF and the CRs
// before it. All of them go, not just one: a CR kept here would be written
// back before the line end, and a value ending in "\r\r\n" would change
// when another key is written.
// A last line without a line end counts; the empty rest after a final line
// end does not.
bool TakeLine(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) {
        return false;
    }
    const std::size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    while (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return true;
}

bool IsHeaderOf(const IniLine& line, std::string_view section) {
    return line.kind == LineKind::Header && EqualsIgnoringAsciiCase(line.name, section);
}

bool IsKey(const IniLine& line, std::string_view key) {
    return line.kind == LineKind::Key && EqualsIgnoringAsciiCase(line.name, key);
}

}  // namespace

std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section, std::string_view key) {
    const std::string_view wantedSection = Trim(section);
    const std::string_view wantedKey = Trim(key);
    bool inSection = false;
    std::string_view line;
    while (TakeLine(text, line)) {
        const IniLine parsed = ClassifyLine(line);
        if (parsed.kind == LineKind::Header) {
            if (inSection) {
                return std::nullopt;  // later sections of the same name do not count
            }
            inSection = IsHeaderOf(parsed, wantedSection);
        } else if (inSection && IsKey(parsed, wantedKey)) {
            return parsed.value;
        }
    }
    return std::nullopt;
}

bool IsWritableIniEntry(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view keyName = Trim(key);
    return section.find_first_of("\r\n]") == std::string_view::npos &&
           key.find_first_of("\r\n=") == std::string_view::npos && !keyName.empty() && keyName.front() != '[' &&
           keyName.front() != ';' && value.find_first_of("\r\n") == std::string_view::npos;
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
                        std::string_view lineEnd) {
    const std::string_view wantedSection = Trim(section);
    const std::string_view wantedKey = Trim(key);

    std::vector<std::string_view> lines;
    std::size_t header = std::string_view::npos;    // first header of the section
    std::size_t insertAt = std::string_view::npos;  // line after the section's last key
    std::size_t keyLine = std::string_view::npos;   // first line of the key
    std::string_view keyName;                       // the key's name as the file spells it
    bool inSection = false;
    for (std::string_view rest = text, line; TakeLine(rest, line);) {
        const IniLine parsed = ClassifyLine(line);
        if (parsed.kind == LineKind::Header) {
            inSection = header == std::string_view::npos && IsHeaderOf(parsed, wantedSection);
            if (inSection) {
                header = lines.size();
                insertAt = lines.size() + 1;
            }
        } else if (inSection && parsed.kind == LineKind::Key) {
            insertAt = lines.size() + 1;
            if (keyLine == std::string_view::npos && IsKey(parsed, wantedKey)) {
                keyLine = lines.size();
                keyName = parsed.name;
            }
        }
        lines.push_back(line);
    }

    std::string headerText;
    std::string keyText;
    if (keyLine != std::string_view::npos) {
        keyText.append(keyName).append("=").append(value);
        lines[keyLine] = keyText;
    } else {
        keyText.append(key).append("=").append(value);
        if (header != std::string_view::npos) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), keyText);
        } else {
            if (!lines.empty() && !Trim(lines.back()).empty()) {
                lines.emplace_back();  // a blank line between the sections
            }
            headerText.append("[").append(section).append("]");
            lines.push_back(headerText);
            lines.push_back(keyText);
        }
    }

    std::string result;
    result.reserve(text.size() + lines.size() * lineEnd.size() + headerText.size() + keyText.size());
    for (const std::string_view line : lines) {
        result.append(line).append(lineEnd);
    }
    return result;
}

}  // namespace zorvan
