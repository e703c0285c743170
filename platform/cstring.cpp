#include "platform/cstring.h"

#include "engine/secure_wipe.h"

CString::CString(const char* text) : m_text(text ? text : "") {}

CString::CString(const CString& other) : m_text(other.m_text) {}

// A moved std::string may leave its characters in the source's inline
// buffer, so the text is copied and the source wiped instead.
CString::CString(CString&& other) noexcept : m_text(other.m_text) { other.Empty(); }

CString& CString::operator=(const CString& other) {
    if (this != &other) {
        Wipe();
        m_text.assign(other.m_text);
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    if (this != &other) {
        Wipe();
        m_text.assign(other.m_text);
        other.Empty();
    }
    return *this;
}

CString& CString::operator=(const char* text) {
    CString copy(text);  // text may point into this string
    return *this = std::move(copy);
}

CString::~CString() { Wipe(); }

void CString::Empty() {
    Wipe();
    m_text.clear();
}

// Every assignment wipes before it writes, so the characters past the
// current length were wiped already; only the current ones are left.
void CString::Wipe() noexcept { zorvan::SecureWipe(m_text.data(), m_text.size()); }
