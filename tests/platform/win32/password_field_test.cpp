// The password field as a window: what its messages do to its text, what
// other processes and accessibility get of it, and how it keeps the dialog
// manager's keys. The field runs in a message-only window, which needs no
// display.

#include "platform/win32/password_field.h"

#include "platform/win32/clipboard.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvan {
namespace {

class PasswordFieldTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterPasswordField());
        m_window = CreateWindowExW(0, PasswordFieldClass, L"", WS_BORDER | WS_TABSTOP, 0, 0, 200, 24, HWND_MESSAGE,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        m_field = PasswordField::From(m_window);
        ASSERT_NE(m_field, nullptr);
    }

    void TearDown() override { DestroyWindow(m_window); }

    void Type(const std::wstring& units) {
        for (const wchar_t unit : units) {
            SendMessageW(m_window, WM_CHAR, unit, 0);
        }
    }

    void Key(WPARAM key, bool shift = false) {
        BYTE keys[256] = {};
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(m_window, WM_KEYDOWN, key, 0);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }

    std::string Text() const { return std::string(m_field->Text()); }

    static std::string Clipboard() {
        const std::optional<SecretBuffer> text = ClipboardTextUpTo(1000);
        return text ? text->Text() : "(none)";
    }

    HWND m_window = nullptr;
    PasswordField* m_field = nullptr;
};

// Typed characters arrive as UTF-16 units, a pair for one beyond the first
// plane, and are held as UTF-8; the editing keys come as keys or, with
// Ctrl, as control characters.
TEST_F(PasswordFieldTest, TypedAndEdited) {
    Type(L"p\u00e4ss\U0001F511");
    EXPECT_EQ(Text(), "p\xc3\xa4ss\xf0\x9f\x94\x91");
    Key(VK_LEFT);
    Type(L"\b");
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), "\xc3\xa4s\xf0\x9f\x94\x91");
    Key(VK_END);
    Key(VK_LEFT, true);
    Key(VK_DELETE, true);  // Shift+Delete cuts the selection
    EXPECT_EQ(Text(), "\xc3\xa4s");
    Type(L"\x0001new");  // Ctrl+A, then typing over the selection
    EXPECT_EQ(Text(), "new");
    Type(L"\x007F");  // Ctrl+Backspace
    EXPECT_EQ(Text(), "");
}

// Paste brings the clipboard's first line in, by keys and by message; copy
// takes nothing out, and cut deletes the selection without copying it.
TEST_F(PasswordFieldTest, PasteInButNothingOut) {
    ASSERT_TRUE(CopyTextToClipboard(m_window, "first line\r\nsecond line"));
    Type(L"> \x0016");  // Ctrl+V
    Key(VK_INSERT, true);
    SendMessageW(m_window, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), "> first linefirst linefirst line");
    ASSERT_TRUE(CopyTextToClipboard(m_window, "before"));
    m_field->SetText("cut me");
    m_field->SetSelection(1, 4);
    Type(L"\x0003\x001A");  // Ctrl+C and Ctrl+Z
    Key(VK_INSERT);
    SendMessageW(m_window, WM_COPY, 0, 0);
    EXPECT_EQ(Text(), "cut me");
    Type(L"\x0018");  // Ctrl+X
    EXPECT_EQ(Text(), "cme");
    m_field->SetSelection(0, 1);
    SendMessageW(m_window, WM_CUT, 0, 0);
    EXPECT_EQ(Text(), "me");
    EXPECT_EQ(Clipboard(), "before");
}

// Another process can send any window WM_GETTEXT and WM_SETTEXT: the field
// answers with an empty text and takes none.
TEST_F(PasswordFieldTest, WindowTextIsEmpty) {
    m_field->SetText("secret");
    wchar_t text[32] = L"untouched";
    EXPECT_EQ(SendMessageW(m_window, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text)), 0);
    EXPECT_EQ(std::wstring(text), L"");
    EXPECT_EQ(SendMessageW(m_window, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(GetWindowTextLengthW(m_window), 0);
    EXPECT_FALSE(SendMessageW(m_window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"forged")));
    EXPECT_EQ(Text(), "secret");
    m_field->Clear();
    EXPECT_EQ(Text(), "");
}

// The dialog manager keeps Tab, Enter and Escape (the field wants neither
// every key nor Enter) and selects the whole text with EM_SETSEL when the
// field is tabbed to; the template's border is a stock edit's sunken edge.
TEST_F(PasswordFieldTest, KeepsTheDialogManagersKeys) {
    const LRESULT code = SendMessageW(m_window, WM_GETDLGCODE, 0, 0);
    EXPECT_EQ(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB | DLGC_DEFPUSHBUTTON), 0);
    EXPECT_EQ(code & (DLGC_WANTCHARS | DLGC_HASSETSEL), DLGC_WANTCHARS | DLGC_HASSETSEL);
    m_field->SetText("old");
    SendMessageW(m_window, EM_SETSEL, 0, -1);
    Type(L"new");
    EXPECT_EQ(Text(), "new");
    SendMessageW(m_window, EM_SETSEL, 1, 2);
    SendMessageW(m_window, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // no selection, the cursor stays
    Type(L"x");
    EXPECT_EQ(Text(), "nexw");
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_NE(GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

// To accessibility the field is a protected editable text without a value,
// as a password edit is: a screen reader says "password", and UI
// Automation's proxy of it reports a password field.
TEST_F(PasswordFieldTest, ProtectedToAccessibility) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    Type(L"secret");
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(m_window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    ASSERT_EQ(accessible->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
    VARIANT state{};
    ASSERT_EQ(accessible->get_accState(self, &state), S_OK);
    EXPECT_NE(state.lVal & STATE_SYSTEM_PROTECTED, 0);
    BSTR value = nullptr;
    EXPECT_TRUE(FAILED(accessible->get_accValue(self, &value)));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(FAILED(accessible->put_accValue(self, SysAllocString(L"forged"))));
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        EXPECT_EQ(std::wstring(name).find(L"secret"), std::wstring::npos);
        SysFreeString(name);
    }
    IOleWindow* window = nullptr;
    ASSERT_EQ(accessible->QueryInterface(__uuidof(IOleWindow), reinterpret_cast<void**>(&window)), S_OK);
    HWND found = nullptr;
    window->GetWindow(&found);
    EXPECT_EQ(found, m_window);
    window->Release();
    accessible->Release();
    EXPECT_EQ(Text(), "secret");
    CoUninitialize();
}

TEST_F(PasswordFieldTest, OnlyAFieldIsOne) {
    const HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(PasswordField::From(other), nullptr);
    EXPECT_EQ(PasswordField::From(nullptr), nullptr);
    DestroyWindow(other);
}

}  // namespace
}  // namespace zorvan
