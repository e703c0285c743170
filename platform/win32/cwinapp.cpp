#include "platform/cwinapp.h"

#include <optional>

#include "platform/win32/clipboard.h"

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

BOOL zorvan::ReadClipboardText(CString& text) {
    std::optional<SecretBuffer> clipboardText = ClipboardTextUpTo(LongestClipboardText);
    if (!clipboardText) {
        return FALSE;
    }
    text = CString(std::move(*clipboardText));
    return TRUE;
}
