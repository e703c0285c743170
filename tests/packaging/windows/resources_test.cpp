#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <string_view>

// This program links the calculator's resources, so its own module holds
// what zorvan.exe holds, and the loader has read its manifest as it reads
// the calculator's.
namespace zorvan {
namespace {

std::string ManifestText() {
    const HMODULE self = ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    if (found == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(self, found)));
    return std::string(bytes, ::SizeofResource(self, found));
}

std::wstring ThisProgram() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

// A string of the US English table of a program's version resource.
std::wstring VersionString(const std::wstring& path, const wchar_t* name) {
    DWORD ignored = 0;
    std::string block(::GetFileVersionInfoSizeW(path.c_str(), &ignored), '\0');
    if (block.empty() || !::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
        return {};
    }
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!::VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) {
        return {};
    }
    return static_cast<const wchar_t*>(value);
}

TEST(WindowsResources, HoldTheIconsTheWindowsAskFor) {
    for (const int id : {2, 106}) {  // IDI_KEY, IDI_LOCK
        SCOPED_TRACE(id);
        const HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(static_cast<WORD>(id)));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP colour{};
        ::GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, 32);
        EXPECT_EQ(colour.bmHeight, 32);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
    }
}

// Both programs, as Explorer's Details and the Apps list show them.
TEST(WindowsResources, VersionIsTheProjects) {
    const struct {
        std::wstring program;
        std::wstring_view fileName;
    } programs[] = {
        {ThisProgram(), L"zorvan.exe"},
        {std::filesystem::path(ZORVAN_CLI_PATH).wstring(), L"zorvan-cli.exe"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.fileName.data());
        EXPECT_EQ(VersionString(p.program, L"OriginalFilename"), p.fileName);
        EXPECT_EQ(VersionString(p.program, L"ProductVersion"), L"" ZORVAN_VERSION);
        EXPECT_EQ(VersionString(p.program, L"FileVersion"), L"" ZORVAN_VERSION);
        EXPECT_EQ(VersionString(p.program, L"ProductName"), L"Zorvan");
    }
}

// What wine cannot show (the elevation prompt it never asks, the dialog's
// scale on a second monitor), the manifest at least says; what it can,
// the loader did.
TEST(WindowsResources, ManifestAsksForNoElevationAndScalesPerMonitor) {
    const std::string manifest = ManifestText();
    EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos);
    EXPECT_NE(manifest.find("PerMonitorV2, PerMonitor"), std::string::npos);
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);  // Windows 10 and 11

    EXPECT_EQ(::GetAwarenessFromDpiAwarenessContext(::GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

// The comctl32.dll the loader picks is the side-by-side assembly of
// version 6, not the system folder's. (wine's copy of version 6 reports
// version 5.81 from DllGetVersion, so its place is what tells.)
TEST(WindowsResources, ManifestBringsCommonControls6) {
    const HMODULE controls = ::LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    wchar_t path[MAX_PATH];
    std::wstring place(path, ::GetModuleFileNameW(controls, path, MAX_PATH));
    std::transform(place.begin(), place.end(), place.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    EXPECT_NE(place.find(L"\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << std::filesystem::path(place).string();
}

}  // namespace
}  // namespace zorvan
