#include "profile/profile_location.h"

#include <memory>
#include <optional>

#include <windows.h>

#include <shlobj.h>

#include "profile/windows/legacy_places.h"
#include "profile/windows/wide_text.h"

namespace zorvan {
namespace {

bool IsPathName(const std::string& fileName) { return fileName.find_first_of("\\/:") != std::string::npos; }

std::wstring KnownFolder(const KNOWNFOLDERID& folder, DWORD flags) {
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(folder, flags, nullptr, &path);
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owned(path, ::CoTaskMemFree);
    return SUCCEEDED(result) && path != nullptr ? std::wstring(path) : std::wstring();
}

std::wstring WindowsDirectory() {
    wchar_t path[MAX_PATH + 1];
    const UINT length = ::GetWindowsDirectoryW(path, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? std::wstring(path, length) : std::wstring();
}

}  // namespace

// The Windows directory, where the profile file belongs by the old rule,
// is not writable for a standard user on current Windows: every write
// there would fail. So the file lives in the user's roaming application
// data, made when missing.
std::string ProfileDirectory() { return Utf8FromWide(KnownFolder(FOLDERID_RoamingAppData, KF_FLAG_CREATE)); }

std::string ProfilePath(const std::string& fileName) {
    if (IsPathName(fileName)) {
        return fileName;
    }
    const std::string directory = ProfileDirectory();
    return directory.empty() ? "" : directory + "\\" + fileName;
}

std::vector<std::wstring> LegacyProfilePaths(const std::string& fileName) {
    const std::optional<std::wstring> name = WideFromUtf8(fileName);
    const std::wstring windows = WindowsDirectory();
    if (IsPathName(fileName) || !name || windows.size() < 3 || windows[1] != L':') {
        return {};
    }
    std::vector<std::wstring> paths;
    const std::wstring local = KnownFolder(FOLDERID_LocalAppData, KF_FLAG_DEFAULT);
    if (!local.empty()) {
        // The VirtualStore mirrors the path without its drive.
        paths.push_back(local + L"\\VirtualStore\\" + windows.substr(3) + L"\\" + *name);
    }
    paths.push_back(windows + L"\\" + *name);
    return paths;
}

}  // namespace zorvan
