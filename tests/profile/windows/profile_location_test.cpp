#include "profile/profile_location.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"

namespace zorvan::testing {
namespace {

using namespace std::string_literals;

std::filesystem::path KnownFolder(const KNOWNFOLDERID& folder) {
    PWSTR path = nullptr;
    EXPECT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(folder, 0, nullptr, &path)));
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owned(path, ::CoTaskMemFree);
    return path;
}

std::filesystem::path WindowsDirectory() {
    wchar_t path[MAX_PATH];
    return std::filesystem::path(std::wstring(path, ::GetWindowsDirectoryW(path, MAX_PATH)));
}

// A bare profile file name of its own for each test, and every place a
// file of that name may lie, cleaned up afterwards: the tests share the
// user's folders, and the Windows directory.
class ProfilePlaces : public ::testing::Test {
protected:
    ProfilePlaces() { std::filesystem::create_directories(m_virtualStore.parent_path()); }
    ~ProfilePlaces() override {
        for (const std::filesystem::path& path : {m_roaming, m_virtualStore, m_windows}) {
            std::filesystem::remove(path);
            std::filesystem::remove(path.string() + ".lock");
        }
    }

    const std::string m_name = "zorvan-test-" + std::to_string(std::random_device()()) + ".ini";
    const std::filesystem::path m_roaming = KnownFolder(FOLDERID_RoamingAppData) / m_name;
    const std::filesystem::path m_virtualStore =
        KnownFolder(FOLDERID_LocalAppData) / "VirtualStore" / WindowsDirectory().relative_path() / m_name;
    const std::filesystem::path m_windows = WindowsDirectory() / m_name;
};

TEST_F(ProfilePlaces, BareNamesLieInTheRoamingApplicationDataAndPathsAreKept) {
    EXPECT_EQ(std::filesystem::path(ProfileDirectory()), KnownFolder(FOLDERID_RoamingAppData));
    EXPECT_EQ(std::filesystem::path(ProfilePath(m_name)), m_roaming);
    for (const std::string path : {"C:\\t\\zorvan.ini", "t/zorvan.ini", "t\\zorvan.ini", "C:zorvan.ini"}) {
        EXPECT_EQ(ProfilePath(path), path);
    }

    EXPECT_EQ(ReadInt(m_name, "X", 20), 20);
    ASSERT_TRUE(WriteKey(m_name, "X", "-8"));
    EXPECT_EQ(ReadText(m_roaming.string()), "[Defaults]\r\nX=-8\r\n");
    EXPECT_EQ(ReadInt(m_name, "X", 20), -8);
    EXPECT_FALSE(std::filesystem::exists(m_windows)) << "nothing is written in the Windows directory";
}

// An older copy kept the file in the Windows directory, or, where it had
// no right to write there, Windows kept it in the user's VirtualStore.
// While the roaming folder holds no file, reads find the settings there
// (the VirtualStore copy first, which that copy read last), and the first
// write takes them all along into the roaming folder. The old files stay
// as they were. Where Windows never virtualised a write, as where no older
// copy ran, there is not even the VirtualStore folder, and the first write
// makes the file all the same. (The cases of this suite share the folder,
// which this one removes: ctest runs them one at a time.)
TEST_F(ProfilePlaces, SettingsOfAnOlderCopyAreReadAndCarriedOver) {
    std::filesystem::remove(m_virtualStore.parent_path());  // empty: each test removes its own file
    ASSERT_FALSE(std::filesystem::exists(m_virtualStore.parent_path()));
    ASSERT_TRUE(WriteKey(m_name, "X", "-8")) << "without a VirtualStore folder";
    EXPECT_EQ(ReadText(m_roaming.string()), "[Defaults]\r\nX=-8\r\n");
    std::filesystem::create_directories(m_virtualStore.parent_path());

    const struct {
        const char* name;
        const char* roaming;  // nullptr: no such file
        const char* virtualStore;
        const char* windows;
        const char* expectedX;
    } cases[] = {
        {"the Windows directory's", nullptr, nullptr, "[Defaults]\r\nX=1\r\nY=1\r\n", "1"},
        {"the VirtualStore copy", nullptr, "[Defaults]\nX=2\nY=2\n", nullptr, "2"},
        {"the VirtualStore copy before the Windows directory's", nullptr, "[Defaults]\nX=2\nY=2\n",
         "[Defaults]\nX=1\nY=1\n", "2"},
        {"the roaming file before both", "[Defaults]\nX=3\nY=3\n", "[Defaults]\nX=2\nY=2\n", "[Defaults]\nX=1\nY=1\n",
         "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<std::filesystem::path, const char*> files[] = {
            {m_roaming, c.roaming}, {m_virtualStore, c.virtualStore}, {m_windows, c.windows}};
        for (const auto& [path, text] : files) {
            std::filesystem::remove(path);
            if (text != nullptr) {
                WriteText(path.string(), text);
            }
        }
        EXPECT_EQ(ReadString(m_name, "X"), c.expectedX);

        ASSERT_TRUE(WriteKey(m_name, "Challenge", "otp-md5 499 ke1234"));
        EXPECT_EQ(ReadText(m_roaming.string()), InLineEnds("[Defaults]\nX="s + c.expectedX + "\nY=" + c.expectedX +
                                                           "\nChallenge=otp-md5 499 ke1234\n"));
        for (const auto& [path, text] : files) {
            if (text != nullptr && path != m_roaming) {
                EXPECT_EQ(ReadText(path.string()), text) << path;
            }
        }
    }
}

}  // namespace
}  // namespace zorvan::testing
