#pragma once

#include <cstddef>

namespace zorvan {

// A growable NUL-terminated text for secrets: pass phrases and what is made
// of them. Every block it lets go of is wiped first, when it grows as well as
// when it is cleared, moved from or destroyed, and every copy into it or
// within it, and every wipe, ends by clearing the vector registers. It never throws: a step that
// needs memory it cannot have returns false and leaves the text as it was.
class SecretBuffer {
public:
    SecretBuffer() noexcept = default;
    SecretBuffer(SecretBuffer&& other) noexcept;
    SecretBuffer& operator=(SecretBuffer&& other) noexcept;
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    ~SecretBuffer() { Clear(); }

    // Room for `size` bytes and the terminator, so that appends up to that
    // size allocate nothing more.
    [[nodiscard]] bool Reserve(std::size_t size) noexcept;
    // `data` lies outside this buffer; `position` is at most Size().
    [[nodiscard]] bool Insert(std::size_t position, const char* data, std::size_t size) noexcept;
    [[nodiscard]] bool Append(const char* data, std::size_t size) noexcept { return Insert(m_size, data, size); }
    [[nodiscard]] bool Append(char byte) noexcept { return Append(&byte, 1); }
    // Takes out `size` bytes from `position` on, both within the text, and
    // wipes the bytes the text no longer reaches.
    void Erase(std::size_t position, std::size_t size) noexcept;
    void RemoveLast() noexcept;
    // Makes the text `size` bytes long: bytes added are zero, for a
    // conversion to write in place through Data(); bytes taken off are
    // wiped.
    [[nodiscard]] bool Resize(std::size_t size) noexcept;

    // Wipes and releases the text, leaving it empty.
    void Clear() noexcept;

    const char* Text() const noexcept { return m_data != nullptr ? m_data : ""; }
    // The bytes may be changed in place; the size stays.
    char* Data() noexcept { return m_data; }
    std::size_t Size() const noexcept { return m_size; }
    bool Empty() const noexcept { return m_size == 0; }
    bool EndsWith(char byte) const noexcept { return m_size > 0 && m_data[m_size - 1] == byte; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;  // bytes at m_data, terminator included
};

}  // namespace zorvan
