#pragma once

#include <cstddef>

namespace zorvan {

// Zeroes `length` bytes through a volatile pointer. The stores must happen
// even when nothing reads the memory again, which is exactly when a plain
// memset may be dropped by the optimiser.
inline void SecureWipe(void* data, std::size_t length) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = 0;
    }
}

}  // namespace zorvan
