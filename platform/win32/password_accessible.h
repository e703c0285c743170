#pragma once

#include <windows.h>

namespace zorvan {

// The answer of the password field `window` to WM_GETOBJECT. For its client
// area, an accessible object that is the system's own for the window (its
// place, its name from the label before it, its focus) but for three
// things: it is an editable text, its state is protected, as a password
// edit's, so that UI Automation reports a password field, and it has no
// value to read or set. For any other object, 0: the system's answer.
LRESULT AnswerPasswordAccessibility(HWND window, WPARAM wParam, LPARAM lParam);

}  // namespace zorvan
