#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "profile/module_path.h"

namespace zorvan {

namespace {

TEST(GetModuleFileNameA, GivesTheRunningExecutableCutToTheBuffer) {
    char full[4096];
    const std::uint32_t length = GetModuleFileNameA(full, sizeof full);
    ASSERT_GT(length, 0u);
    const std::string path(full, length);
    EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
    EXPECT_EQ(ProfileFileName(path), "zorvan_profile_tests.ini") << path;

    char cut[6];
    EXPECT_EQ(GetModuleFileNameA(cut, sizeof cut), 5u);
    EXPECT_EQ(std::string(cut), path.substr(0, 5));
}

TEST(ProfileFileName, IsTheExecutableTitleWithIni) {
    const struct {
        const char* modulePath;
        const char* expected;
    } cases[] = {
        // Windows paths whose file name has an extension.
        {"C:\\Program Files\\Zorvan\\ZORVAN.EXE", "ZORVAN.ini"},
        {"C:\\ZORVAN.EXE", "ZORVAN.ini"},
        {"C:ZORVAN.EXE", "ZORVAN.ini"},
        {"\\\\server\\tools.v2\\zorvan.exe", "zorvan.ini"},
        {"C:/Apps/Zorvan/zorvan.exe", "zorvan.ini"},
        {"C:\\Apps\\zorvan.old.exe", "zorvan.old.ini"},
        // Dots in directory names are no extension of the file.
        {"C:\\Tools.d\\zorvan", "zorvan.ini"},
        {"/usr/bin/zorvan", "zorvan.ini"},
        {"/home/ann/.local/bin/zorvan", "zorvan.ini"},
        {"/opt/zorvan-1.1/bin/zorvan", "zorvan.ini"},
        {"/opt/apps/Zorvan.AppImage", "Zorvan.ini"},
        {"/home/ann/bin/zorvan-work", "zorvan-work.ini"},
        {"zorvan", "zorvan.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileFileName(c.modulePath), c.expected) << c.modulePath;
    }
}

}  // namespace

}  // namespace zorvan
