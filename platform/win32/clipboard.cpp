#include "platform/win32/clipboard.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cwchar>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace zorvan {

namespace {

// How long another program may take to render the clipboard's text. An
// owner answers within milliseconds; the bound keeps a stuck one from
// holding the window past the second after which a desktop calls it hung.
constexpr std::chrono::milliseconds OwnerPatience{500};

// The formats that keep a copy out of clipboard history and the cloud
// clipboard, and from the programs that watch the clipboard. Each is a
// registered format whose data is a DWORD, 0 for the two that ask.
constexpr std::array<const wchar_t*, 3> PrivacyMarks = {
    L"ExcludeClipboardContentFromMonitorProcessing",
    L"CanIncludeInClipboardHistory",
    L"CanUploadToCloudClipboard",
};

// One read, shared by the thread making it and the caller waiting for it.
struct PendingRead {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    std::optional<SecretBuffer> text;
};

// Set while a read given up on still waits for the clipboard's owner.
std::atomic<bool> g_stillReading{false};

// `count` UTF-16 units as UTF-8, made in place in a wiping buffer, so that a
// pasted pass phrase leaves no copy anywhere else. An unpaired surrogate
// becomes U+FFFD, as on Linux; memory that cannot be had reads as no text.
std::optional<SecretBuffer> Utf8FromUnits(const wchar_t* units, std::size_t count) {
    SecretBuffer text;
    if (count == 0) {
        return text;
    }
    const int length = static_cast<int>(count);
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, units, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0 || !text.Resize(static_cast<std::size_t>(bytes))) {
        return std::nullopt;
    }
    ::WideCharToMultiByte(CP_UTF8, 0, units, length, text.Data(), bytes, nullptr, nullptr);
    return text;
}

// The text of the clipboard this thread has open. Its length is found
// within the data's own size and at most one unit past `longest`, so that
// neither a text without its NUL nor an over-long one is read further.
std::optional<SecretBuffer> ReadOpenClipboard(std::size_t longest) {
    const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);  // where a late owner renders
    if (data == nullptr) {
        return std::nullopt;
    }
    const auto* units = static_cast<const wchar_t*>(::GlobalLock(data));
    if (units == nullptr) {
        return std::nullopt;
    }
    const std::size_t searched = std::min(::GlobalSize(data) / sizeof(wchar_t), longest + 1);
    const wchar_t* end = std::wmemchr(units, L'\0', searched);
    const std::size_t count = end != nullptr ? static_cast<std::size_t>(end - units) : searched;
    std::optional<SecretBuffer> text = count <= longest ? Utf8FromUnits(units, count) : std::nullopt;
    ::GlobalUnlock(data);
    return text;
}

std::optional<SecretBuffer> ReadClipboard(std::size_t longest) {
    if (!::OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<SecretBuffer> text = ReadOpenClipboard(longest);
    ::CloseClipboard();
    return text;
}

// Movable global memory holding `text` as NUL-terminated UTF-16, as
// SetClipboardData takes it; null when it cannot be had.
HGLOBAL UnitsOf(std::string_view text) {
    const int length = static_cast<int>(text.size());
    const int units = text.empty() ? 0 : ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (units == 0 && !text.empty()) {
        return nullptr;
    }
    // Zeroed, which gives the NUL.
    const HGLOBAL memory =
        ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (static_cast<std::size_t>(units) + 1) * sizeof(wchar_t));
    if (memory != nullptr && units > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, static_cast<wchar_t*>(::GlobalLock(memory)), units);
        ::GlobalUnlock(memory);
    }
    return memory;
}

// Hands `memory` to the clipboard, which owns it from then on; frees it
// when the clipboard refuses it.
bool Put(UINT format, HGLOBAL memory) {
    if (memory == nullptr) {
        return false;
    }
    if (::SetClipboardData(format, memory) == nullptr) {
        ::GlobalFree(memory);
        return false;
    }
    return true;
}

}  // namespace

std::optional<SecretBuffer> ClipboardTextUpTo(std::size_t longest) {
    if (g_stillReading) {
        return std::nullopt;
    }
    auto pending = std::make_shared<PendingRead>();
    std::thread reading([pending, longest] {
        std::optional<SecretBuffer> text = ReadClipboard(longest);
        const std::lock_guard lock(pending->mutex);
        if (pending->abandoned) {
            g_stillReading = false;
            return;  // the text is wiped as it goes
        }
        pending->text = std::move(text);
        pending->done = true;
        pending->finished.notify_one();
    });
    std::unique_lock lock(pending->mutex);
    if (pending->finished.wait_for(lock, OwnerPatience, [&] { return pending->done; })) {
        lock.unlock();
        reading.join();
        return std::move(pending->text);
    }
    pending->abandoned = true;
    g_stillReading = true;
    reading.detach();
    return std::nullopt;
}

bool CopyTextToClipboard(HWND owner, std::string_view text) {
    std::array<UINT, PrivacyMarks.size()> marks{};
    for (std::size_t mark = 0; mark < marks.size(); ++mark) {
        marks[mark] = ::RegisterClipboardFormatW(PrivacyMarks[mark]);
        if (marks[mark] == 0) {
            return false;
        }
    }
    if (!::OpenClipboard(owner)) {
        return false;
    }
    bool marked = ::EmptyClipboard() != FALSE;
    for (const UINT mark : marks) {
        marked = marked && Put(mark, ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD)));
    }
    const bool copied = marked && Put(CF_UNICODETEXT, UnitsOf(text));
    ::CloseClipboard();
    return copied;
}

}  // namespace zorvan
