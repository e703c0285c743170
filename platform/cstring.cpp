#include "platform/cstring.h"

#include <cstring>
#include <utility>

#include "platform/out_of_memory.h"

CString::CString(const char* text) {
    if (text != nullptr) {
        Assign(text, std::strlen(text));
    }
}

CString::CString(const CString& other) { Assign(other.GetString(), other.m_text.Size()); }

CString& CString::operator=(const CString& other) {
    if (this != &other) {
        CString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CString& CString::operator=(const char* text) {
    CString copy(text);  // text may point into this string
    return *this = std::move(copy);
}

void CString::Assign(const char* text, std::size_t length) {
    m_text.Clear();
    if (!m_text.Append(text, length)) {
        zorvan::OutOfMemory();
    }
}
