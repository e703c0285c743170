#pragma once

#include <cstddef>

namespace zorvan::cli {

// A growable NUL-terminated text for a secret. Every buffer it has held is
// wiped before it is released, when it grows as well as when it is destroyed.
class SecretText {
public:
    SecretText() = default;
    ~SecretText();
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    void Append(char byte);
    void RemoveLast();
    const char* Text() const { return m_data != nullptr ? m_data : ""; }
    std::size_t Size() const { return m_size; }
    bool EndsWith(char byte) const { return m_size > 0 && m_data[m_size - 1] == byte; }

    // Wipes and releases the text, leaving it empty.
    void Clear();

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;  // bytes at m_data, terminator included
};

}  // namespace zorvan::cli
