#include "base/secret_buffer.h"

#include <cstring>
#include <new>

#include "base/secure_wipe.h"
#include "base/vector_registers.h"

namespace zorvan {

SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity) {
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_capacity = 0;
}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept {
    if (this != &other) {
        Clear();
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    return *this;
}

bool SecretBuffer::Reserve(std::size_t size) noexcept {
    if (size < m_capacity) {
        return true;
    }
    if (size == static_cast<std::size_t>(-1)) {
        return false;
    }
    char* data = new (std::nothrow) char[size + 1];
    if (data == nullptr) {
        return false;
    }
    const std::size_t kept = m_size;
    if (m_data != nullptr) {
        std::memcpy(data, m_data, kept);
    }
    data[kept] = '\0';
    Clear();  // which clears the registers the copy went through
    m_data = data;
    m_size = kept;
    m_capacity = size + 1;
    return true;
}

bool SecretBuffer::Insert(std::size_t position, const char* data, std::size_t size) noexcept {
    if (size == 0) {
        return true;
    }
    if (size > static_cast<std::size_t>(-1) / 2 - m_size) {
        return false;
    }
    const std::size_t needed = m_size + size;
    // Doubling keeps adding one byte at a time linear overall.
    if (needed >= m_capacity && !Reserve(needed < 2 * m_capacity ? 2 * m_capacity : needed)) {
        return false;
    }
    std::memmove(m_data + position + size, m_data + position, m_size - position);
    std::memcpy(m_data + position, data, size);
    ClearVectorRegisters();
    m_size = needed;
    m_data[m_size] = '\0';
    return true;
}

void SecretBuffer::Erase(std::size_t position, std::size_t size) noexcept {
    if (size == 0) {
        return;
    }
    std::memmove(m_data + position, m_data + position + size, m_size - position - size);
    m_size -= size;
    SecureWipe(m_data + m_size, size);
    ClearVectorRegisters();
}

void SecretBuffer::RemoveLast() noexcept {
    if (m_size > 0) {
        m_data[--m_size] = '\0';
    }
}

bool SecretBuffer::Resize(std::size_t size) noexcept {
    if (size <= m_size) {
        Erase(size, m_size - size);
        return true;
    }
    if (!Reserve(size)) {
        return false;
    }
    std::memset(m_data + m_size, 0, size - m_size + 1);
    m_size = size;
    return true;
}

// Also the end of whatever was made of the text, such as a digest: what it
// left in the vector registers goes with the text.
void SecretBuffer::Clear() noexcept {
    if (m_data != nullptr) {
        SecureWipe(m_data, m_capacity);
        delete[] m_data;
        ClearVectorRegisters();
    }
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

}  // namespace zorvan
