/*
 * Grows a secret text by moving it to a larger buffer and wiping the old one.
 */
#include "cli/secret_text.h"

#include <cstring>

#include "engine/secure_wipe.h"

namespace zorvan::cli {

SecretText::~SecretText() { Clear(); }

void SecretText::Append(char byte) {
    // Keeps room for the terminator: with capacity 128, the 128th byte triggers growth to 256.
    if (m_size + 1 >= m_capacity) {
        const std::size_t capacity = m_capacity == 0 ? 128 : m_capacity * 2;
        char* data = new char[capacity];
        const std::size_t size = m_size;
        if (m_data != nullptr)
            std::memcpy(data, m_data, size);
        // Clear zeroes the size, hence the saved copy; allocating first keeps the old text intact
        // if new throws.
        Clear();
        m_data = data;
        m_size = size;
        m_capacity = capacity;
    }
    m_data[m_size++] = byte;
    m_data[m_size] = '\0';
}

void SecretText::RemoveLast() {
    if (m_size == 0)
        return;
    m_data[--m_size] = '\0';
}

void SecretText::Clear() {
    if (m_data != nullptr) {
        SecureWipe(m_data, m_capacity);
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

}  // namespace zorvan::cli
