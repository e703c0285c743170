#include "platform/win32/password_field.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "platform/clipboard_limit.h"
#include "platform/out_of_memory.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/password_accessible.h"

namespace zorvan {

namespace {

using Step = PasswordText::Step;

// Between the border and the first mask, and after the last.
constexpr int SideMargin = 2;

// Typed with Ctrl, a letter comes as its control character.
constexpr wchar_t CtrlA = 0x01;
constexpr wchar_t Backspace = 0x08;
constexpr wchar_t CtrlV = 0x16;
constexpr wchar_t CtrlX = 0x18;
constexpr wchar_t CtrlBackspace = 0x7F;

bool Pressed(int key) { return GetKeyState(key) < 0; }

// The mask a stock password edit shows with common controls 6, where the
// font has it, and the older one where it has not.
struct Masks {
    wchar_t mask = L'*';
    int width = 0;
    int height = 0;
};

Masks MasksOf(HDC dc) {
    Masks masks;
    wchar_t circle[] = L"\u25CF";
    WORD glyph = 0;
    if (GetGlyphIndicesW(dc, circle, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 && glyph != 0xFFFF) {
        masks.mask = circle[0];
    }
    SIZE size{};
    GetTextExtentPoint32W(dc, &masks.mask, 1, &size);
    masks.width = size.cx;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    masks.height = metrics.tmHeight;
    return masks;
}

// The font's masks, measured on the field's screen.
class MaskMeasure {
public:
    MaskMeasure(HWND window, HFONT font) : m_window(window), m_dc(GetDC(window)) {
        m_old = SelectObject(m_dc, font);
        masks = MasksOf(m_dc);
    }
    MaskMeasure(const MaskMeasure&) = delete;
    MaskMeasure& operator=(const MaskMeasure&) = delete;
    ~MaskMeasure() {
        SelectObject(m_dc, m_old);
        ReleaseDC(m_window, m_dc);
    }

    Masks masks;

private:
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_old;
};

// Where the masks stand in the client area: the text area's left and width,
// and the band of the font's height in its middle.
RECT TextBand(HWND window, int fontHeight) {
    RECT client{};
    GetClientRect(window, &client);
    const int top = client.top + (client.bottom - client.top - fontHeight) / 2;
    return RECT{client.left + SideMargin, top, client.right - SideMargin, top + fontHeight};
}

HFONT FontOrDefault(HFONT font) {
    return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

bool RegisterPasswordField() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = PasswordField::WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    windowClass.lpszClassName = PasswordFieldClass;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

PasswordField* PasswordField::From(HWND window) {
    if (window == nullptr ||
        GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&PasswordField::WindowProcedure)) {
        return nullptr;
    }
    return reinterpret_cast<PasswordField*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void PasswordField::SetText(const char* text) {
    m_text.Set(text);
    Changed();
}

CString PasswordField::Text() const { return m_text.Text(); }

void PasswordField::SetSelection(int start, int end) {
    m_text.Select(start, end);
    Changed();
}

void PasswordField::Clear() {
    m_text.Clear();
    Changed();
}

LRESULT CALLBACK PasswordField::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* field = new (std::nothrow) PasswordField(window);
        if (field == nullptr) {
            OutOfMemory();
        }
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(field));
        // A template's WS_BORDER, drawn as a stock edit draws it: a sunken
        // edge.
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        if (style & WS_BORDER) {
            SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_BORDER));
            SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        }
    }
    PasswordField* field = From(window);
    if (field == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete field;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return field->Handle(message, wParam, lParam);
}

LRESULT PasswordField::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Another process may send these: they get an empty text, and none
    // is taken from them.
    case WM_GETTEXT:
        if (wParam > 0) {
            reinterpret_cast<wchar_t*>(lParam)[0] = L'\0';
        }
        return 0;
    case WM_GETTEXTLENGTH:
        return 0;
    case WM_SETTEXT:
        return FALSE;
    case WM_GETOBJECT:
        return AnswerPasswordAccessibility(m_window, wParam, lParam);
    // The dialog manager keeps Tab, Enter (the default button) and Escape,
    // and selects the whole text when the field is tabbed to.
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case EM_SETSEL:
        if (static_cast<int>(wParam) == -1) {
            m_text.Deselect();
        } else {
            m_text.Select(static_cast<int>(wParam), static_cast<int>(lParam));
        }
        Changed();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    // Cutting deletes the selection without copying it; copying does nothing.
    case WM_CUT:
    case WM_CLEAR:
        m_text.DeleteSelection();
        Changed();
        return 0;
    case WM_COPY:
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(m_window);
        SetCapture(m_window);
        m_text.MoveTo(CharacterAt(static_cast<short>(LOWORD(lParam))), (wParam & MK_SHIFT) != 0);
        Changed();
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == m_window) {
            m_text.MoveTo(CharacterAt(static_cast<short>(LOWORD(lParam))), true);
            Changed();
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == m_window) {
            ReleaseCapture();
        }
        return 0;
    // The field shows no words: a double click selects the whole text.
    case WM_LBUTTONDBLCLK:
        m_text.Select(0, -1);
        Changed();
        return 0;
    case WM_SETFOCUS: {
        const MaskMeasure measure(m_window, FontOrDefault(m_font));
        CreateCaret(m_window, nullptr, 1, measure.masks.height);
        PlaceCaret();
        ShowCaret(m_window);
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    }
    case WM_KILLFOCUS:
        DestroyCaret();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (GetFocus() == m_window) {
            const MaskMeasure measure(m_window, FontOrDefault(m_font));
            DestroyCaret();
            CreateCaret(m_window, nullptr, 1, measure.masks.height);
            ShowCaret(m_window);
        }
        Changed();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SIZE:
        Changed();
        return 0;
    case WM_ENABLE:
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint fills the whole field
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

// The keys of a single-line edit; a step by a word goes to the end it
// points to, and Shift with Delete cuts without copying.
void PasswordField::OnKeyDown(WPARAM key) {
    const bool shift = Pressed(VK_SHIFT);
    const bool control = Pressed(VK_CONTROL);
    switch (key) {
    case VK_LEFT:
        m_text.Move(control ? Step::Start : Step::PreviousCharacter, shift);
        break;
    case VK_RIGHT:
        m_text.Move(control ? Step::End : Step::NextCharacter, shift);
        break;
    case VK_HOME:
        m_text.Move(Step::Start, shift);
        break;
    case VK_END:
        m_text.Move(Step::End, shift);
        break;
    case VK_DELETE:
        if (shift) {
            m_text.DeleteSelection();
        } else {
            m_text.Delete(control ? Step::End : Step::NextCharacter);
        }
        break;
    case VK_INSERT:
        if (shift && !control) {
            return Paste();
        }
        return;
    default:
        return;
    }
    Changed();
}

// Typed characters, and the editing keys that come as control characters.
// Ctrl+C and Ctrl+Z (copy and undo) do nothing: nothing goes out, and no
// record of the text is kept to undo.
void PasswordField::OnChar(wchar_t unit) {
    switch (unit) {
    case CtrlA:
        m_text.Select(0, -1);
        break;
    case Backspace:
        m_text.Delete(Step::PreviousCharacter);
        break;
    case CtrlBackspace:
        m_text.Delete(Step::Start);
        break;
    case CtrlV:
        return Paste();
    case CtrlX:
        m_text.DeleteSelection();
        break;
    default:
        m_text.Type(unit);
        break;
    }
    Changed();
}

// Auto paste's read, bounded, into a wiping buffer.
void PasswordField::Paste() {
    if (const std::optional<SecretBuffer> text = ClipboardTextUpTo(LongestClipboardText)) {
        m_text.Insert(text->Text());
        Changed();
    }
}

int PasswordField::CharacterAt(int x) const {
    const MaskMeasure measure(m_window, FontOrDefault(m_font));
    const RECT band = TextBand(m_window, measure.masks.height);
    const int width = std::max(measure.masks.width, 1);
    return (x - band.left + m_scroll + width / 2) / width;
}

void PasswordField::Changed() {
    const MaskMeasure measure(m_window, FontOrDefault(m_font));
    const RECT band = TextBand(m_window, measure.masks.height);
    const int width = static_cast<int>(band.right - band.left) - 1;
    const int cursor = measure.masks.width * m_text.Cursor();
    const int all = measure.masks.width * m_text.CharacterCount();
    if (cursor - m_scroll > width) {
        m_scroll = cursor - width;
    } else if (cursor < m_scroll) {
        m_scroll = cursor;
    }
    m_scroll = std::clamp(m_scroll, 0, std::max(0, all - width));
    PlaceCaret();
    InvalidateRect(m_window, nullptr, FALSE);
}

void PasswordField::PlaceCaret() {
    if (GetFocus() != m_window) {
        return;
    }
    const MaskMeasure measure(m_window, FontOrDefault(m_font));
    const RECT band = TextBand(m_window, measure.masks.height);
    SetCaretPos(band.left - m_scroll + measure.masks.width * m_text.Cursor(), band.top);
}

// The field's background, a mask for each character, and the selection
// while the field has the focus, as a stock edit draws them.
void PasswordField::OnPaint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_window, &paint);
    RECT client{};
    GetClientRect(m_window, &client);
    const bool enabled = IsWindowEnabled(m_window) != FALSE;
    FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(m_font));
    const Masks masks = MasksOf(dc);
    const RECT band = TextBand(m_window, masks.height);
    IntersectClipRect(dc, band.left, client.top, band.right, client.bottom);
    const int count = m_text.CharacterCount();
    const std::wstring shown(static_cast<std::size_t>(count), masks.mask);
    const int left = band.left - m_scroll;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    ExtTextOutW(dc, left, band.top, 0, nullptr, shown.data(), static_cast<UINT>(count), nullptr);
    int start = 0;
    int end = 0;
    m_text.Selection(start, end);
    if (start != end && GetFocus() == m_window) {
        const RECT selected{left + start * masks.width, band.top, left + end * masks.width, band.bottom};
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        ExtTextOutW(dc, selected.left, band.top, ETO_OPAQUE | ETO_CLIPPED, &selected, shown.data(),
                    static_cast<UINT>(end - start), nullptr);
    }
    SelectObject(dc, oldFont);
    EndPaint(m_window, &paint);
}

}  // namespace zorvan
