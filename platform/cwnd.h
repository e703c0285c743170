#pragma once

#include <optional>

#include "platform/cstring.h"
#include "platform/win_geometry.h"
#include "platform/win_types.h"

class CDC;
class CMenu;

// A window: the C++ object lives on while its window comes and goes.
// m_hWnd is null while no window is attached.
class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    HWND GetSafeHwnd() const { return m_hWnd; }
    void Attach(HWND window) { m_hWnd = window; }
    void Detach() {
        m_hWnd = nullptr;
        m_placedAt.reset();
    }

    void SetFocus();
    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    BOOL IsIconic() const;
    CMenu GetSystemMenu(BOOL revert);

    // Outer frame in screen pixels.
    void GetWindowRect(CRect* rect) const;
    // The window's own area, from 0, 0.
    void GetClientRect(CRect* rect) const;
    // Moves the outer frame's top-left corner to x, y; with SWP_NOSIZE the
    // size stays. Windows here have no Z order to keep.
    void SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);

    // A modal message box owned by this window. The owner is active again
    // when it closes.
    int MessageBox(const char* text, const char* caption, UINT type);

    // The default processing of a message the layer does not route; only
    // WM_ICONERASEBKGND reaches it, to erase behind a minimised window's icon.
    void DefWindowProc(UINT message, CDC* dc, int lParam);

protected:
    HWND m_hWnd = nullptr;
    // Where SetWindowPos last put the frame, in screen pixels, for as long
    // as the window is attached: for a window system that reads a position
    // back rounded, as Qt's does under a scale factor.
    std::optional<CPoint> m_placedAt;
};

// An edit control, bound to a field of a dialog by DDX_Control.
class CEdit : public CWnd {
public:
    void SetSel(int start, int end);    // end -1: to the end of the text
    void ReplaceSel(const char* text);  // `text` over the selection, as if typed
    // The selection to the clipboard, marked to stay out of clipboard
    // managers' histories (on X and Wayland "x-kde-passwordManagerHint" =
    // "secret"): what Zorvan copies is a one-time password.
    void Copy();

    // How many pixels wider the text area would have to be to show `text`
    // whole, in the field's own font; zero or less when it fits as it is.
    int GetTextShortfall(const char* text) const;
};

// A device context, as far as a minimised window needs one: the desktop
// draws a minimised window as its icon, so drawing an icon on it makes that
// the window's icon.
class CDC {
public:
    explicit CDC(CWnd* window) : m_pWindow(window) {}
    void DrawIcon(int x, int y, HICON icon);

private:
    CWnd* m_pWindow;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window) : CDC(window) {}
};

// The window menu, for taking commands out of it.
class CMenu {
public:
    explicit CMenu(CWnd* window) : m_pWindow(window) {}
    BOOL DeleteMenu(UINT command, UINT flags);

private:
    CWnd* m_pWindow;
};
