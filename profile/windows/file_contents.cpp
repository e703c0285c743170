/*
 * Reads a settings file whole, and replaces one by renaming a finished temporary file over it. The
 * replacement checks what stands at the name, writes and flushes the temporary, closes it, then
 * renames; if writing or renaming fails, it tries to delete the temporary. One cut short in
 * between leaves that file behind, and the removal at the end finds it by the same naming rule.
 */
#include "profile/windows/file_contents.h"

#include <array>
#include <cstdint>
#include <vector>

#include <windows.h>

#include <bcrypt.h>

#include "profile/profile_file.h"
#include "profile/temporary_name.h"
#include "profile/windows/unique_handle.h"
#include "profile/windows/wide_text.h"

namespace zorvan {
namespace {

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Read no further than the limit, whatever the file does meanwhile: one
// that grows while it is read must not hold the reader.
std::optional<std::string> ReadOpenFile(HANDLE file) {
    LARGE_INTEGER size{};
    // Pipes and consoles are turned away here, before a read could wait on them.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size) ||
        static_cast<std::uint64_t>(size.QuadPart) > LargestFile) {
        return std::nullopt;
    }
    std::string contents;
    contents.reserve(static_cast<std::size_t>(size.QuadPart));
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            return std::nullopt;
        }
        // A successful read of zero bytes is the end of the file.
        if (got == 0) {
            return contents;
        }
        // Checked before the append, so a file of exactly LargestFile bytes still passes and one
        // byte more does not.
        if (contents.size() + got > LargestFile) {
            return std::nullopt;
        }
        contents.append(chunk.data(), got);
    }
}

bool WriteAll(HANDLE file, std::string_view data) {
    while (!data.empty()) {
        DWORD written = 0;
        // WriteFile counts in a DWORD, so longer data goes out in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        if (!::WriteFile(file, data.data(), chunk, &written, nullptr)) {
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

// A temporary file of `name` in the folder, named by TemporaryNameOf,
// never one that exists. Sets `path` to its path.
UniqueHandle MakeTemporaryFile(const std::wstring& directory, const std::wstring& name, std::wstring& path) {
    constexpr int Attempts = 100;
    const std::string narrowName = Utf8FromWide(name);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        std::array<unsigned char, TemporaryRandomLength> random{};
        if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, random.data(), static_cast<ULONG>(random.size()),
                                              BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            return UniqueHandle();
        }
        path = directory + L"\\" + *WideFromUtf8(TemporaryNameOf(narrowName, random));
        // CREATE_NEW fails on a name already taken instead of opening that file, and share mode 0
        // keeps others out until the handle closes.
        UniqueHandle file(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Another random name helps only against a taken one; any other error goes back to the
        // caller as an invalid handle.
        if (file.Valid() || ::GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return UniqueHandle();
}

}  // namespace

std::optional<std::string> ReadFileContents(const std::wstring& path) {
    // Without FILE_SHARE_DELETE, a reader holding the file would make a writer's rename over it
    // fail. The reparse flag opens a link itself, so that it can be recognised below.
    const UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) {
        // A missing file is an empty one, which a first write can start from; any other error must
        // stay distinct, or a write would replace a file it could not read.
        return IsMissing(::GetLastError()) ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    FILE_ATTRIBUTE_TAG_INFO info{};
    // Asked of the open handle, not the path, so the answer is about the very file that is read.
    if (!::GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &info, sizeof info)) {
        return std::nullopt;
    }
    // Comes before the directory test: a junction has both attributes and counts as a missing
    // file.
    if ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return std::string();
    }
    if ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return ReadOpenFile(file.Get());
}

bool ReplaceFileContents(const std::wstring& directory, const std::wstring& name, std::string_view contents) {
    const std::wstring path = directory + L"\\" + name;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // Missing files, reparse points and writable files go on; an error other than missing stops
    // the write, as nothing is known of the target.
    if (attributes == INVALID_FILE_ATTRIBUTES
            ? !IsMissing(::GetLastError())
            : (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                  (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return false;
    }
    std::wstring temporary;
    bool written = false;
    {
        // The block closes this handle before the rename, which could not open the file while it
        // is held with share mode 0.
        const UniqueHandle file = MakeTemporaryFile(directory, name, temporary);
        if (!file.Valid()) {
            return false;
        }
        written = WriteAll(file.Get(), contents) && ::FlushFileBuffers(file.Get());
    }
    // A failed write skips the rename, so a partial file does not take the name.
    if (!written ||
        !::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

void RemoveLeftoverTemporaries(const std::wstring& directory, const std::wstring& name) {
    WIN32_FIND_DATAW found{};
    // Wider than the naming rule: for app.ini it also finds app.ini.bak, which IsTemporaryNameOf
    // then refuses, as "bak" is not six characters.
    const std::wstring pattern = directory + L"\\" + name + L".*";
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string narrowName = Utf8FromWide(name);
    // Gathered first and deleted after the search is closed, so that the folder is not changed by
    // this loop while it is listed.
    std::vector<std::wstring> leftovers;
    do {
        // A reparse point of that name is no leftover, whatever it leads to.
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
            IsTemporaryNameOf(Utf8FromWide(found.cFileName), narrowName)) {
            leftovers.push_back(directory + L"\\" + found.cFileName);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // A file that cannot be deleted is passed over and stays for a later call to find.
    for (const std::wstring& leftover : leftovers) {
        ::DeleteFileW(leftover.c_str());
    }
}

}  // namespace zorvan
