#pragma once

#include <utility>

#include <windows.h>

namespace zorvan {

// Owns a file handle and closes it when it goes.
class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        UniqueHandle old(std::exchange(m_handle, std::exchange(other.m_handle, INVALID_HANDLE_VALUE)));
        return *this;
    }
    ~UniqueHandle() {
        if (Valid()) {
            ::CloseHandle(m_handle);
        }
    }

    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }

private:
    HANDLE m_handle;
};

}  // namespace zorvan
