#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>
#include <winioctl.h>

#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"

// What the profile service does with what Windows has of its own:
// attributes, reparse points, and a value that kernel32's own service
// would write as it stands.
namespace zorvan::testing {
namespace {

std::set<std::string> Listing(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool IsReparsePoint(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(std::filesystem::path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Makes the built-in Users group the owner of the link itself.
bool GiveToUsersGroup(const std::string& link) {
    const HANDLE handle = ::CreateFileW(std::filesystem::path(link).c_str(), WRITE_OWNER, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    const bool given = ::CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid, &size) &&
                       ::SetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, sid, nullptr, nullptr,
                                         nullptr) == ERROR_SUCCESS;
    ::CloseHandle(handle);
    return given;
}

// A symbolic link at `link` to `target`; false where the system made none
// (wine, 8 and 10, reports success and makes nothing).
bool MakeSymbolicLink(const std::string& link, const std::string& target, bool directory) {
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    return ::CreateSymbolicLinkW(std::filesystem::path(link).c_str(), std::filesystem::path(target).c_str(), flags) !=
               0 &&
           IsReparsePoint(link);
}

// A junction at `link` (an empty folder made here) to the folder
// `target`, as mklink /J makes one; false where the system cannot.
bool MakeJunction(const std::string& link, const std::string& target) {
    const std::wstring substitute = L"\\??\\" + std::filesystem::absolute(target).wstring();
    const std::wstring print = std::filesystem::absolute(target).wstring();
    if (!std::filesystem::create_directory(link)) {
        return false;
    }
    const HANDLE folder = ::CreateFileW(std::filesystem::path(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return false;
    }
    // REPARSE_DATA_BUFFER's mount point form: tag, length, reserved, then
    // the offsets and lengths of the two names and the names themselves.
    const auto bytes = [](const std::wstring& text) { return static_cast<WORD>(text.size() * sizeof(wchar_t)); };
    const WORD pathBytes = static_cast<WORD>(bytes(substitute) + 2 + bytes(print) + 2);
    std::string buffer(8 + 8 + pathBytes, '\0');
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    const WORD header[] = {static_cast<WORD>(8 + pathBytes),         0,           0, bytes(substitute),
                           static_cast<WORD>(bytes(substitute) + 2), bytes(print)};
    std::memcpy(buffer.data(), &tag, sizeof tag);
    std::memcpy(buffer.data() + 4, header, sizeof header);
    std::memcpy(buffer.data() + 16, substitute.data(), bytes(substitute));
    std::memcpy(buffer.data() + 16 + bytes(substitute) + 2, print.data(), bytes(print));
    DWORD returned = 0;
    const bool made = ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                        static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != 0;
    ::CloseHandle(folder);
    return made && IsReparsePoint(link);
}

// A stored challenge may hold CR and LF. kernel32's service writes such a
// value as it stands, and the line after the line end reads as a key of
// its own: "x\nAutoPaste=0" turns auto paste off. Ours refuses the write
// and leaves the file as it was.
TEST_F(ProfileFile, ValueWithALineEndForgesNoKey) {
    const std::string before = "[Defaults]\r\nX=5\r\n";
    for (const std::string forged :
         {"x\nAutoPaste=0", "x\rAutoPaste=0", "x\r\nAutoPaste=0", "x\n[Other]\nAutoPaste=0"}) {
        WriteText(m_path, before);
        EXPECT_FALSE(WriteKey(m_path, "Challenge", forged));
        EXPECT_EQ(ReadText(m_path), before);
        EXPECT_EQ(ReadInt(m_path, "AutoPaste", 1), 1);
    }
}

TEST_F(ProfileFile, ReadOnlyFileIsNotReplaced) {
    WriteText(m_path, "[Defaults]\r\nX=1\r\n");
    ASSERT_TRUE(::SetFileAttributesW(std::filesystem::path(m_path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(ReadInt(m_path, "X", 20), 1);
    EXPECT_EQ(Listing(m_directory.Path()), (std::set<std::string>{"zorvan.ini", "zorvan.ini.lock"}));

    ASSERT_TRUE(::SetFileAttributesW(std::filesystem::path(m_path).c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(ReadInt(m_path, "X", 20), 2);
}

TEST_F(ProfileFile, FolderInPlaceOfTheLockFileFailsTheWrite) {
    WriteText(m_path, "[Defaults]\r\nX=1\r\n");
    ASSERT_TRUE(std::filesystem::create_directory(m_path + ".lock"));
    EXPECT_FALSE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(ReadText(m_path), "[Defaults]\r\nX=1\r\n");
}

// A write killed between making its temporary file and the rename leaves
// "zorvan.ini.XXXXXX" behind; the next write, holding the lock, removes
// such files and nothing else.
TEST_F(ProfileFile, WriteRemovesWhatKilledWritesLeftBehind) {
    WriteText(m_path, "[Defaults]\r\nX=1\r\n");
    for (const std::string name : {"zorvan.ini.Ab3xYz", "zorvan.ini.000000"}) {
        WriteText(m_directory / name, "[Defaults]\r\nX=half-written");
    }
    std::set<std::string> kept = {"zorvan.ini",        "zorvan.ini.lock", "zorvan.ini.Ab3xY", "zorvan.ini.Ab3xYz7",
                                  "zorvan.ini.Ab-xYz", "zorvan.ini~",     "other.ini.Ab3xYz"};
    for (const std::string& name : kept) {
        if (name != "zorvan.ini" && name != "zorvan.ini.lock") {
            WriteText(m_directory / name, "");
        }
    }
    ASSERT_TRUE(std::filesystem::create_directory(m_directory / "zorvan.ini.Dir000"));
    kept.insert("zorvan.ini.Dir000");

    ASSERT_TRUE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(Listing(m_directory.Path()), kept);
}

// A user's link into their own folders is followed, as on POSIX systems:
// a symbolic link to the file, and a symbolic link or a junction to the
// folder it lies in. The write goes where the link leads, and the link
// stays a link.
TEST_F(ProfileFile, LinksOfTheFilesOwnerAreFollowed) {
    const std::string dotfiles = m_directory / "dotfiles";
    ASSERT_TRUE(std::filesystem::create_directory(dotfiles));
    const std::string target = dotfiles + "/zorvan.ini";
    const struct {
        const char* name;
        std::string path;  // the profile file's path, through the link
        bool (*make)(const std::string& link, const std::string& dotfiles);
    } cases[] = {
        {"a symbolic link to the file", m_path,
         [](const std::string& link, const std::string& folder) {
             return MakeSymbolicLink(link, folder + "/zorvan.ini", false);
         }},
        {"a symbolic link to the folder", m_directory / "linked/zorvan.ini",
         [](const std::string& link, const std::string& folder) {
             return MakeSymbolicLink(std::filesystem::path(link).parent_path().string(), folder, true);
         }},
        {"a junction to the folder", m_directory / "joined/zorvan.ini",
         [](const std::string& link, const std::string& folder) {
             return MakeJunction(std::filesystem::path(link).parent_path().string(), folder);
         }},
    };
    int shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(target, "[Defaults]\r\nX=1\r\n");
        if (!c.make(c.path, dotfiles)) {
            std::cout << "not shown: the system made no " << c.name << "\n";
            continue;
        }
        ++shown;
        EXPECT_EQ(ReadInt(c.path, "X", 20), 1);
        ASSERT_TRUE(WriteKey(c.path, "Y", "2"));
        EXPECT_EQ(ReadText(target), "[Defaults]\r\nX=1\r\nY=2\r\n");
        EXPECT_TRUE(IsReparsePoint(c.path) || IsReparsePoint(std::filesystem::path(c.path).parent_path().string()));
    }
    if (shown == 0) {
        GTEST_SKIP() << "this system makes no symbolic links or junctions (wine, 8 and 10, makes neither)";
    }
}

// A link whose owner is not the owner of what it leads to, nor the system
// or the administrators, is not followed: the write fails, and nothing
// where it leads changes.
TEST_F(ProfileFile, LinkOfAnotherOwnerIsNotFollowed) {
    const std::string elsewhere = m_directory / "elsewhere.ini";
    WriteText(elsewhere, "[Defaults]\r\nX=1\r\n");
    if (!MakeSymbolicLink(m_path, elsewhere, false)) {
        GTEST_SKIP() << "this system makes no symbolic links (wine, 8 and 10, makes none)";
    }
    if (!GiveToUsersGroup(m_path)) {
        GTEST_SKIP() << "the link cannot be given another owner here (that takes the restore privilege)";
    }
    EXPECT_FALSE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(ReadInt(m_path, "X", 20), 20) << "a read does not follow it either";
    EXPECT_EQ(ReadText(elsewhere), "[Defaults]\r\nX=1\r\n");
}

}  // namespace
}  // namespace zorvan::testing
