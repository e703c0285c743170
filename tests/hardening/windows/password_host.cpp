// zorvan_password_host [stock]: the password field in a window of its own,
// as the calculator holds it, for the memory test to type and paste pass
// phrases into and dump. Enter presses Compute, which reads the field's
// text, crunches it with the seed "test" as the calculator would, clears
// the field (auto clear), shows the key in hex in the window's title and
// copies it to the clipboard (auto copy); Escape closes it.
// With "stock", a stock ES_PASSWORD edit stands in its place, to compare.
// Alt+R reads the clipboard as auto paste does on each activation, and
// drops what it read. Prints its process id on standard output first, for
// the dump.

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "engine/key_crunch.h"
#include "platform/clipboard_limit.h"
#include "platform/cstring.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/password_field.h"

namespace {

constexpr int FieldId = 1001;
constexpr int ReadClipboardId = 1003;
constexpr wchar_t Title[] = L"Zorvan password host";

bool UsesStockEdit = false;
HWND Field = nullptr;

// The field's text as the layer reads it; a stock edit's through
// GetWindowTextW, as a program that uses one does.
CString FieldText() {
    if (!UsesStockEdit) {
        return zorvan::PasswordField::From(Field)->Text();
    }
    wchar_t wide[512] = {};
    GetWindowTextW(Field, wide, 512);
    char bytes[2048] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes, sizeof bytes, nullptr, nullptr);
    CString text(bytes);
    SecureZeroMemory(wide, sizeof wide);
    SecureZeroMemory(bytes, sizeof bytes);
    return text;
}

void ClearField() {
    if (UsesStockEdit) {
        SetWindowTextW(Field, L"");
    } else {
        zorvan::PasswordField::From(Field)->Clear();
    }
}

void Compute(HWND window) {
    zorvan::OtpKey key{};
    {
        const CString passPhrase = FieldText();
        zorvan::CrunchKey(zorvan::MD5, key, "test", passPhrase);
    }
    ClearField();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x%02x%02x%02x%02x", key[0], key[1], key[2], key[3], key[4], key[5],
                  key[6], key[7]);
    zorvan::CopyTextToClipboard(window, hex);
    wchar_t title[64];
    std::swprintf(title, 64, L"%ls: %hs", Title, hex);
    SetWindowTextW(window, title);
}

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            Compute(window);
        } else if (LOWORD(wParam) == ReadClipboardId) {
            zorvan::ClipboardTextUpTo(zorvan::LongestClipboardText);
            SetFocus(Field);
        } else if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(window);  // Escape
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            SetFocus(Field);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    UsesStockEdit = argc > 1 && std::wcscmp(argv[1], L"stock") == 0;
    std::printf("%lu\n", GetCurrentProcessId());
    std::fflush(stdout);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    zorvan::RegisterPasswordField();
    WNDCLASSW hostClass{};
    hostClass.lpfnWndProc = HostProcedure;
    hostClass.hInstance = instance;
    hostClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    hostClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    hostClass.lpszClassName = L"ZorvanPasswordHost";
    RegisterClassW(&hostClass);
    const HWND window =
        CreateWindowExW(WS_EX_CONTROLPARENT, hostClass.lpszClassName, Title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                        20, 20, 320, 110, nullptr, nullptr, instance, nullptr);
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    Field = CreateWindowExW(0, UsesStockEdit ? L"EDIT" : zorvan::PasswordFieldClass, L"",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 10, 10, 280,
                            22, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(FieldId)), instance, nullptr);
    const HWND compute =
        CreateWindowExW(0, L"BUTTON", L"&Compute", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 40, 90,
                        26, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    const HWND read =
        CreateWindowExW(0, L"BUTTON", L"&Read clipboard", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 110, 40, 120, 26, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ReadClipboardId)), instance, nullptr);
    for (const HWND control : {Field, compute, read}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
