#pragma once

#include <string>

#include "platform/cstring.h"
#include "platform/win_types.h"

namespace zorvan {

// A window's text, or a control's, as the layer's 8-bit UTF-8 text; the
// system holds it in UTF-16.
CString WindowText(HWND window);
std::wstring WideWindowText(HWND window);
void SetWindowTextUtf8(HWND window, const char* text);

}  // namespace zorvan
