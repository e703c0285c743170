#include "platform/cwnd.h"

#include <string>

#include "platform/font_metrics.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/window_text.h"
#include "profile/windows/wide_text.h"

namespace {

std::wstring Wide(const char* text) { return zorvan::WideFromUtf8(text).value_or(std::wstring()); }

}  // namespace

void CWnd::SetFocus() { ::SetFocus(m_hWnd); }

void CWnd::SetWindowText(const char* text) { zorvan::SetWindowTextUtf8(m_hWnd, text); }

void CWnd::GetWindowText(CString& text) const { text = zorvan::WindowText(m_hWnd); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

CMenu CWnd::GetSystemMenu(BOOL /*revert*/) { return CMenu(this); }

void CWnd::GetWindowRect(CRect* rect) const {
    RECT frame{};
    ::GetWindowRect(m_hWnd, &frame);
    *rect = {frame.left, frame.top, frame.right, frame.bottom};
}

void CWnd::GetClientRect(CRect* rect) const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    *rect = {client.left, client.top, client.right, client.bottom};
}

// Placing a window never activates it, as in the Qt layer: the calculator
// window is placed while it opens, and an activation then would come before
// it has read its preferences, and none would follow its first showing.
void CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags | SWP_NOACTIVATE);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return ::MessageBoxW(m_hWnd, Wide(text).c_str(), Wide(caption).c_str(), type);
}

// The window's own procedure, as the dialog's default processing calls it;
// a device context of the window stands for the one the caller paints on.
void CWnd::DefWindowProc(UINT message, CDC* /*dc*/, int lParam) {
    const HDC dc = GetDC(m_hWnd);
    ::DefWindowProcW(m_hWnd, message, reinterpret_cast<WPARAM>(dc), lParam);
    ReleaseDC(m_hWnd, dc);
}

void CEdit::SetSel(int start, int end) {
    SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CEdit::ReplaceSel(const char* text) {
    SendMessageW(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

// The selection, through the clipboard's marked copy rather than the edit
// field's own (WM_COPY), which would let clipboard history keep it.
void CEdit::Copy() {
    if (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ES_PASSWORD) {
        return;  // the password field gives nothing out
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = zorvan::WideWindowText(m_hWnd);
    if (start >= end || end > text.size()) {
        return;  // nothing selected
    }
    zorvan::CopyTextToClipboard(m_hWnd, zorvan::Utf8FromWide(std::wstring_view(text).substr(start, end - start)));
}

int CEdit::GetTextShortfall(const char* text) const {
    // The edit scrolls unless the text and one more pixel, for the caret,
    // fit its formatting rectangle.
    RECT format{};
    SendMessageW(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int needed = static_cast<int>(CFontMetrics(*this).GetTextWidth(text)) + 1;
    return needed - (format.right - format.left);
}

void CDC::DrawIcon(int x, int y, HICON icon) {
    const HWND window = m_pWindow->GetSafeHwnd();
    const HDC dc = GetDC(window);
    ::DrawIcon(dc, x, y, icon);
    ReleaseDC(window, dc);
}

BOOL CMenu::DeleteMenu(UINT command, UINT flags) {
    return ::DeleteMenu(::GetSystemMenu(m_pWindow->GetSafeHwnd(), FALSE), command, flags);
}
