#include "platform/win32/clipboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clipboard_limit.h"
#include "tests/support/allocation_watch.h"

namespace zorvan {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;

// The clipboard's text, or the marker when it holds none.
std::string Read(std::size_t longest = LongestClipboardText) {
    const std::optional<SecretBuffer> text = ClipboardTextUpTo(longest);
    return text ? std::string(text->Text(), text->Size()) : std::string("(none)");
}

// A window that only takes messages, to own the clipboard.
class MessageWindow {
public:
    explicit MessageWindow(WNDPROC procedure = ::DefWindowProcW) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName(procedure);
        ::RegisterClassW(&windowClass);  // fails, harmlessly, when it was registered before
        m_window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
    }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    ~MessageWindow() { ::DestroyWindow(m_window); }

    HWND Get() const { return m_window; }

private:
    static const wchar_t* ClassName(WNDPROC procedure) {
        return procedure == ::DefWindowProcW ? L"ZorvanTestWindow" : L"ZorvanTestLateOwner";
    }

    HWND m_window = nullptr;
};

// The clipboard holding exactly these UTF-16 units, a NUL among them or not,
// in memory of their size, as a careless or hostile program may leave it.
void PutUnits(std::wstring_view units) {
    const MessageWindow owner;
    ASSERT_TRUE(::OpenClipboard(owner.Get()));
    ::EmptyClipboard();
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, units.size() * sizeof(wchar_t));
    std::memcpy(::GlobalLock(memory), units.data(), units.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    EXPECT_NE(::SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    ::CloseClipboard();
}

void EmptyTheClipboard() {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
}

// The clipboard's data in a registered format, or nothing.
std::optional<std::string> DataOf(const wchar_t* formatName) {
    const UINT format = ::RegisterClipboardFormatW(formatName);
    if (!::OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (const HANDLE data = ::GetClipboardData(format)) {
        bytes.emplace(static_cast<const char*>(::GlobalLock(data)), ::GlobalSize(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return bytes;
}

std::wstring UnicodeText() {
    std::wstring units;
    if (::OpenClipboard(nullptr)) {
        if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            units = static_cast<const wchar_t*>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
    }
    return units;
}

TEST(Win32Clipboard, CopiedTextReadsBackTheSame) {
    const MessageWindow window;
    const struct {
        std::string_view utf8;
        std::wstring_view units;
    } cases[] = {
        {"bond fogy drab ne rise mart", L"bond fogy drab ne rise mart"},
        {"", L""},
        {"\xC3\x84pfel \xE2\x82\xAC \xF0\x9F\x98\x80", L"\u00C4pfel \u20AC \U0001F600"},  // Äpfel € and an emoji
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.utf8));
        ASSERT_TRUE(CopyTextToClipboard(window.Get(), c.utf8));
        EXPECT_EQ(UnicodeText(), c.units);
        EXPECT_EQ(Read(), c.utf8);
    }
}

// Clipboard history, the cloud clipboard and the clipboard's watchers are
// told to leave the copy alone.
TEST(Win32Clipboard, CopyCarriesTheMarksThatKeepItPrivate) {
    const MessageWindow window;
    ASSERT_TRUE(CopyTextToClipboard(window.Get(), "bond fogy drab ne rise mart"));
    const std::string zero(sizeof(DWORD), '\0');
    EXPECT_TRUE(DataOf(L"ExcludeClipboardContentFromMonitorProcessing"));
    EXPECT_EQ(DataOf(L"CanIncludeInClipboardHistory"), zero);
    EXPECT_EQ(DataOf(L"CanUploadToCloudClipboard"), zero);
}

// What other programs leave there: the text ends at its NUL, and a lone
// half of a surrogate pair reads as U+FFFD, as on Linux. (wine puts a NUL
// into the last unit of every text, so a text without one, which the read
// ends at the end of its memory, cannot be shown here.)
TEST(Win32Clipboard, ReadsTheTextUpToItsNul) {
    const struct {
        std::wstring_view units;
        std::string_view text;
    } cases[] = {
        {L"otp-md5 499 ke1234\0"sv, "otp-md5 499 ke1234"},
        {L"ab\0cd\0"sv, "ab"},
        {L"\0"sv, ""},
        {L"a\xD800z\0"sv, "a\xEF\xBF\xBDz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PutUnits(c.units);
        EXPECT_EQ(Read(), c.text);
    }
    EmptyTheClipboard();
    EXPECT_EQ(Read(), "(none)");
}

// One unit over the bound is refused before any of it is converted: the
// read makes no more allocations than one of a clipboard without text.
TEST(Win32Clipboard, RefusesATextOneUnitOverTheBound) {
    const std::wstring longest(LongestClipboardText, L'7');
    PutUnits(longest + L'\0');
    EXPECT_TRUE(Read() == std::string(LongestClipboardText, '7'));
    PutUnits(longest + L"7" + L'\0');
    EXPECT_EQ(Read(), "(none)");

    EmptyTheClipboard();
    int withoutText = 0;
    {
        testing::AllocationWatch watch;
        EXPECT_FALSE(ClipboardTextUpTo(4));
        withoutText = watch.Allocations();
    }
    PutUnits(L"12345\0"sv);
    testing::AllocationWatch watch;
    EXPECT_FALSE(ClipboardTextUpTo(4));
    EXPECT_EQ(watch.Allocations(), withoutText);
}

// A program that renders its text only when it is asked for, on a thread of
// its own as another program would be. It answers at once, or only once it
// is released.
class LateOwner {
public:
    explicit LateOwner(bool answers) : m_released(::CreateEventW(nullptr, TRUE, answers, nullptr)) {
        s_released = m_released;
        m_thread = std::thread([this] { Run(); });
        ::WaitForSingleObject(m_ready, INFINITE);
    }
    LateOwner(const LateOwner&) = delete;
    LateOwner& operator=(const LateOwner&) = delete;
    ~LateOwner() {
        Release();
        ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
        ::CloseHandle(m_ready);
        ::CloseHandle(m_released);
    }

    void Release() { ::SetEvent(m_released); }

    static constexpr std::wstring_view Text = L"otp-md5 499 ke1234";

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_RENDERFORMAT && wParam == CF_UNICODETEXT) {
            ::WaitForSingleObject(s_released, INFINITE);
            const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (Text.size() + 1) * sizeof(wchar_t));
            std::memcpy(::GlobalLock(memory), Text.data(), Text.size() * sizeof(wchar_t));
            ::GlobalUnlock(memory);
            ::SetClipboardData(CF_UNICODETEXT, memory);
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    void Run() {
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
        m_threadId = ::GetCurrentThreadId();
        const MessageWindow owner(Procedure);
        if (::OpenClipboard(owner.Get())) {
            ::EmptyClipboard();
            ::SetClipboardData(CF_UNICODETEXT, nullptr);  // rendered when asked for
            ::CloseClipboard();
        }
        ::SetEvent(m_ready);
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::DispatchMessageW(&message);
        }
    }

    static inline HANDLE s_released = nullptr;
    HANDLE m_ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_released;
    DWORD m_threadId = 0;
    std::thread m_thread;
};

TEST(Win32Clipboard, WaitsForAnOwnerThatRendersWhenAsked) {
    const LateOwner owner(true);
    EXPECT_EQ(Read(), "otp-md5 499 ke1234");
}

// An owner that never answers is given up on, and the read given up on ends
// once the owner answers at last: the reads after it have the text again.
TEST(Win32Clipboard, GivesUpOnAnOwnerThatDoesNotAnswer) {
    LateOwner owner(false);
    EXPECT_EQ(Read(), "(none)");  // returning at all is the point: the owner still hangs
    owner.Release();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::string text;
    while ((text = Read()) != "otp-md5 499 ke1234" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(text, "otp-md5 499 ke1234");
}

}  // namespace
}  // namespace zorvan
