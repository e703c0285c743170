#pragma once

#include <string>

// 8-bit text as the windows hold it. Every buffer a CString lets go of is
// wiped first, so a pass phrase held in one leaves nothing behind in memory
// it no longer owns.
class CString {
public:
    CString() = default;
    CString(const char* text);  // up to the terminator; nullptr gives the empty text
    CString(const CString& other);
    CString(CString&& other) noexcept;
    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);
    ~CString();

    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty();  // wipes, then holds the empty text

    friend bool operator==(const CString& left, const char* right) { return left.m_text == right; }

private:
    void Wipe() noexcept;

    std::string m_text;
};
