#include "platform/cwinapp.h"

#include <cwchar>
#include <string>

#include "profile/windows/wide_text.h"

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

// TEMPORARY: the clipboard's own read (platform/win32/clipboard) takes its
// place when it comes; until then no wait for a delayed rendering.
BOOL zorvan::ReadClipboardText(CString& text) {
    if (!OpenClipboard(nullptr)) {
        return FALSE;
    }
    BOOL read = FALSE;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            const std::size_t units = wcsnlen(wide, GlobalSize(data) / sizeof(wchar_t));
            if (units <= static_cast<std::size_t>(LongestClipboardText)) {
                text = zorvan::Utf8FromWide(std::wstring_view(wide, units)).c_str();
                read = TRUE;
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return read;
}
