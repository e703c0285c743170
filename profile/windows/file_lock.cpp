#include "profile/windows/file_lock.h"

#include <windows.h>

#include "profile/lock_wait.h"

namespace zorvan {
namespace {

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

LockTry TryLock(HANDLE file) {
    OVERLAPPED range{};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        return LockTry::Locked;
    }
    return ::GetLastError() == ERROR_LOCK_VIOLATION ? LockTry::HeldElsewhere : LockTry::Failed;
}

}  // namespace

ScopedFileLock::ScopedFileLock(const std::wstring& path, LockWait& wait) : m_file(OpenLockFile(path)) {
    if (m_file.Valid()) {
        m_held = TakeLock(wait, [&] { return TryLock(m_file.Get()); });
    }
}

ScopedFileLock::~ScopedFileLock() {
    if (m_held) {
        OVERLAPPED range{};
        ::UnlockFileEx(m_file.Get(), 0, 1, 0, &range);
    }
}

}  // namespace zorvan
