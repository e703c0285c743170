#pragma once

#include <utility>

#include "base/secret_buffer.h"

// 8-bit text as the windows hold it. Every buffer a CString lets go of is
// wiped first, so a pass phrase held in one leaves nothing behind in memory
// it no longer owns. When memory runs out it ends the run (out_of_memory.h).
class CString {
public:
    CString() = default;
    CString(const char* text);  // up to the terminator; nullptr gives the empty text
    // Takes over a buffer that holds no NUL, so that text made elsewhere is
    // not copied again.
    explicit CString(zorvan::SecretBuffer&& text) noexcept : m_text(std::move(text)) {}
    CString(const CString& other);
    CString(CString&& other) noexcept = default;
    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(const char* text);
    ~CString() = default;

    operator const char*() const { return m_text.Text(); }
    const char* GetString() const { return m_text.Text(); }
    bool IsEmpty() const { return m_text.Empty(); }
    void Empty() { m_text.Clear(); }

private:
    void Assign(const char* text, std::size_t length);

    zorvan::SecretBuffer m_text;
};
