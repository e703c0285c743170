#include "profile/windows/file_lock.h"

#include <algorithm>

#include <windows.h>

namespace zorvan {
namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(5);

UniqueHandle OpenLockFile(const std::wstring& path) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr));
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!file.Valid() || ::GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &info, sizeof info) ||
        (info.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return UniqueHandle();
    }
    return file;
}

bool TryLock(HANDLE file) {
    OVERLAPPED range{};
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range) != 0;
}

}  // namespace

ScopedFileLock::ScopedFileLock(const std::wstring& path, std::chrono::steady_clock::time_point deadline)
    : m_file(OpenLockFile(path)) {
    if (!m_file.Valid()) {
        return;
    }
    for (;;) {
        m_held = TryLock(m_file.Get());
        const auto now = std::chrono::steady_clock::now();
        if (m_held || ::GetLastError() != ERROR_LOCK_VIOLATION || now >= deadline) {
            return;
        }
        const auto pause = std::min<std::chrono::steady_clock::duration>(kRetryPause, deadline - now);
        ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(pause).count()));
    }
}

ScopedFileLock::~ScopedFileLock() {
    if (m_held) {
        OVERLAPPED range{};
        ::UnlockFileEx(m_file.Get(), 0, 1, 0, &range);
    }
}

}  // namespace zorvan
