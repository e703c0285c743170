#include "platform/win32/window_text.h"

#include <string>

#include "platform/win32/password_field.h"
#include "profile/windows/wide_text.h"

namespace zorvan {

// The password field's text is its own, never the window's: it goes in
// and out through the field, in wiping buffers alone.
CString WindowText(HWND window) {
    if (const PasswordField* field = PasswordField::From(window)) {
        return field->Text();
    }
    return CString(Utf8FromWide(WideWindowText(window)).c_str());
}

std::wstring WideWindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void SetWindowTextUtf8(HWND window, const char* text) {
    if (PasswordField* field = PasswordField::From(window)) {
        return field->SetText(text);
    }
    SetWindowTextW(window, WideFromUtf8(text).value_or(std::wstring()).c_str());
}

}  // namespace zorvan
