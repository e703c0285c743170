#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/win32/password_text.h"

namespace zorvan {

// The window class of the pass phrase field, which dialogs create in place
// of an ES_PASSWORD edit. A stock edit keeps its text in a heap of its own
// that nothing here can wipe, and hands it to any process that sends
// WM_GETTEXT. This field keeps the pass phrase in a wiping buffer, as 8-bit
// text (UTF-8), and gives out nothing of it: the screen sees one mask for
// each character, WM_GETTEXT and WM_GETTEXTLENGTH see an empty text, and
// accessibility sees a protected text without a value. Text comes in by
// typing and by pasting (Ctrl+V, Shift+Insert, WM_PASTE) and goes out to no
// clipboard and no drag.
inline constexpr wchar_t PasswordFieldClass[] = L"ZorvanPasswordField";

// Registers the class in this process, once; false when it cannot be had.
bool RegisterPasswordField();

// What the window layer does with the field: its text whole, in and out,
// and its selection.
class PasswordField {
public:
    // The field that `window` is; null for any other window.
    static PasswordField* From(HWND window);

    // Wipes the old text, then holds `text` up to its first line break.
    void SetText(const char* text);
    CString Text() const;
    // In characters; an `end` of -1, or past the text, is its end.
    void SetSelection(int start, int end);
    void Clear();

private:
    explicit PasswordField(HWND window) : m_window(window) {}
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    friend bool RegisterPasswordField();

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnKeyDown(WPARAM key);
    void OnChar(wchar_t unit);
    void OnPaint();
    void Paste();
    // Where the character under `x` (client pixels) starts.
    int CharacterAt(int x) const;
    // After every change of the text or the cursor: the cursor in view, the
    // field drawn again.
    void Changed();
    void PlaceCaret();

    const HWND m_window;
    PasswordText m_text;
    HFONT m_font = nullptr;
    int m_scroll = 0;  // pixels of the masks scrolled out on the left
};

}  // namespace zorvan
