#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// The installer, run silently as a user would run it with /S, in this wine
// session's prefix: what it puts where, and what the uninstaller takes
// away again.
namespace zorvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr wchar_t UninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zorvan";

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    fs::path folder;
    if (::SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK) {
        folder = path;
    }
    ::CoTaskMemFree(path);
    return folder;
}

// The exit status of a command line run to its end.
DWORD RunToItsEnd(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        return ::GetLastError();
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return status;
}

std::wstring RegistryText(const wchar_t* name) {
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, UninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return {};
    }
    return value;
}

bool AppsEntryExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, UninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

// Where a shell link leads.
fs::path LinkTarget(const fs::path& link) {
    IShellLinkW* shellLink = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&shellLink)))) {
        return {};
    }
    fs::path target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH];
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
            SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0))) {
            target = path;
        }
        file->Release();
    }
    shellLink->Release();
    return target;
}

// A manifest's text in a program file, read as data.
std::string ManifestOf(const fs::path& program) {
    const HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    std::string text;
    if (module != nullptr) {
        if (const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
            text.assign(static_cast<const char*>(::LockResource(::LoadResource(module, found))),
                        ::SizeofResource(module, found));
        }
        ::FreeLibrary(module);
    }
    return text;
}

// wine runs no elevation prompt, so the installer's own manifest is what
// shows that it asks for none.
TEST(WindowsInstaller, AsksForNoAdministratorRights) {
    EXPECT_NE(ManifestOf(ZORVAN_INSTALLER_PATH).find(R"(level="asInvoker")"), std::string::npos);
}

TEST(WindowsInstaller, InstallsForTheUserAndUninstallsWhatItInstalled) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // The user's own programs folder (wine knows no FOLDERID_UserProgramFiles).
    const fs::path localAppData = KnownFolder(FOLDERID_LocalAppData);
    const fs::path startMenu = KnownFolder(FOLDERID_Programs);
    ASSERT_FALSE(localAppData.empty() || startMenu.empty());
    const fs::path folder = localAppData / L"Programs" / L"Zorvan";
    const fs::path link = startMenu / L"Zorvan.lnk";
    ASSERT_FALSE(fs::exists(folder));

    ASSERT_EQ(RunToItsEnd(L"\"" + fs::path(ZORVAN_INSTALLER_PATH).wstring() + L"\" /S"), 0u);
    for (const wchar_t* file : {L"LICENSE.txt", L"README.txt", L"uninstall.exe", L"zorvan-cli.exe", L"zorvan.exe"}) {
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << fs::path(file).string();
    }
    EXPECT_TRUE(fs::equivalent(LinkTarget(link), folder / L"zorvan.exe"));
    EXPECT_EQ(RegistryText(L"DisplayVersion"), L"" ZORVAN_VERSION);
    const std::wstring quietUninstall = RegistryText(L"QuietUninstallString");
    EXPECT_EQ(quietUninstall, L"\"" + (folder / L"uninstall.exe").wstring() + L"\" /S");

    // The uninstaller runs on from a copy of itself in the temporary folder,
    // so that it can remove its own file: its end is waited for by its work.
    ASSERT_EQ(RunToItsEnd(quietUninstall), 0u);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while ((fs::exists(folder) || AppsEntryExists()) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(link));
    EXPECT_FALSE(AppsEntryExists());
    ::CoUninitialize();
}

}  // namespace
}  // namespace zorvan
