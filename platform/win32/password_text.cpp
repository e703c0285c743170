#include "platform/win32/password_text.h"

#include <algorithm>
#include <cstring>

#include "base/secure_wipe.h"
#include "platform/out_of_memory.h"

namespace zorvan {

namespace {

// A byte that continues a character of UTF-8 text; each other byte starts one.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t FirstLineLength(const char* text) { return std::strcspn(text, "\r\n"); }

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-8 bytes of a character, into `bytes`; returns how many.
std::size_t EncodeUtf8(char32_t character, char (&bytes)[4]) {
    const auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
    if (character < 0x80) {
        bytes[0] = byte(character);
        return 1;
    }
    if (character < 0x800) {
        bytes[0] = byte(0xC0 | character >> 6);
        bytes[1] = byte(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        bytes[0] = byte(0xE0 | character >> 12);
        bytes[1] = byte(0x80 | (character >> 6 & 0x3F));
        bytes[2] = byte(0x80 | (character & 0x3F));
        return 3;
    }
    bytes[0] = byte(0xF0 | character >> 18);
    bytes[1] = byte(0x80 | (character >> 12 & 0x3F));
    bytes[2] = byte(0x80 | (character >> 6 & 0x3F));
    bytes[3] = byte(0x80 | (character & 0x3F));
    return 4;
}

}  // namespace

void PasswordText::Set(const char* text) {
    m_text.Clear();
    if (!m_text.Append(text, FirstLineLength(text))) {
        OutOfMemory();
    }
    m_cursor = m_anchor = m_text.Size();
}

void PasswordText::Clear() {
    m_text.Clear();
    m_cursor = m_anchor = 0;
    m_highSurrogate = 0;
}

void PasswordText::Selection(int& start, int& end) const {
    start = CharactersBefore(std::min(m_anchor, m_cursor));
    end = CharactersBefore(std::max(m_anchor, m_cursor));
}

void PasswordText::Select(int start, int end) {
    const int count = CharacterCount();
    m_anchor = PositionOfCharacter(std::clamp(start, 0, count));
    m_cursor = PositionOfCharacter(end < 0 ? count : std::clamp(end, 0, count));
}

void PasswordText::MoveTo(int character, bool select) {
    m_cursor = PositionOfCharacter(std::clamp(character, 0, CharacterCount()));
    if (!select) {
        m_anchor = m_cursor;
    }
}

void PasswordText::Move(Step step, bool select) {
    if (!select && m_cursor != m_anchor && (step == Step::PreviousCharacter || step == Step::NextCharacter)) {
        m_cursor = m_anchor =
            step == Step::PreviousCharacter ? std::min(m_cursor, m_anchor) : std::max(m_cursor, m_anchor);
        return;
    }
    m_cursor = StepFrom(m_cursor, step);
    if (!select) {
        m_anchor = m_cursor;
    }
}

void PasswordText::Delete(Step step) {
    if (m_cursor == m_anchor) {
        m_anchor = StepFrom(m_cursor, step);
    }
    Replace(nullptr, 0);
}

void PasswordText::DeleteSelection() {
    if (m_cursor != m_anchor) {
        Replace(nullptr, 0);
    }
}

void PasswordText::Insert(const char* text) {
    const std::size_t length = FirstLineLength(text);
    if (length > 0) {
        Replace(text, length);
    }
}

void PasswordText::Type(wchar_t unit) {
    const wchar_t high = m_highSurrogate;
    m_highSurrogate = 0;
    if (IsHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    char32_t character = unit;
    if (IsLowSurrogate(unit)) {
        if (high == 0) {
            return;
        }
        character = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(unit) - 0xDC00);
    }
    if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
        return;
    }
    char bytes[4];
    const std::size_t size = EncodeUtf8(character, bytes);
    Replace(bytes, size);
    SecureWipe(bytes, sizeof bytes);
    SecureWipe(&character, sizeof character);
}

void PasswordText::Replace(const char* bytes, std::size_t size) {
    const std::size_t start = std::min(m_cursor, m_anchor);
    const std::size_t end = std::max(m_cursor, m_anchor);
    m_text.Erase(start, end - start);
    if (!m_text.Insert(start, bytes, size)) {
        OutOfMemory();
    }
    m_cursor = m_anchor = start + size;
}

std::size_t PasswordText::StepFrom(std::size_t position, Step step) const {
    const char* text = m_text.Text();
    switch (step) {
    case Step::PreviousCharacter:
        while (position > 0 && ContinuesCharacter(text[--position])) {
        }
        return position;
    case Step::NextCharacter:
        while (position < m_text.Size() && ContinuesCharacter(text[++position])) {
        }
        return position;
    case Step::Start:
        return 0;
    case Step::End:
        return m_text.Size();
    }
    return position;
}

int PasswordText::CharactersBefore(std::size_t position) const {
    const char* text = m_text.Text();
    return static_cast<int>(std::count_if(text, text + position, [](char byte) { return !ContinuesCharacter(byte); }));
}

std::size_t PasswordText::PositionOfCharacter(int character) const {
    std::size_t position = 0;
    for (int step = 0; step < character; ++step) {
        position = StepFrom(position, Step::NextCharacter);
    }
    return position;
}

}  // namespace zorvan
