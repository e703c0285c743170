#include "profile/profile_location.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "profile/profile.h"
#include "tests/support/temp_directory.h"

namespace zorvan {
namespace {

// Sets or unsets an environment variable for one test and restores it after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        Set(value);
    }
    ~ScopedEnvironment() { Set(m_old ? m_old->c_str() : nullptr); }

private:
    void Set(const char* value) {
        if (value != nullptr) {
            ::setenv(m_name, value, 1);
        } else {
            ::unsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(ProfileDirectory, FollowsTheXdgConvention) {
    const std::string userHome = ::getpwuid(::getuid())->pw_dir;
    const struct {
        const char* configHome;  // nullptr: unset
        const char* home;
        std::string expected;
    } cases[] = {
        {"/x/conf", "/h", "/x/conf"},
        {nullptr, "/h", "/h/.config"},
        {"", "/h", "/h/.config"},
        {"relative/conf", "/h", "/h/.config"},
        {nullptr, nullptr, userHome + "/.config"},
        {nullptr, "", userHome + "/.config"},
    };
    for (const auto& c : cases) {
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        const ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(ProfileDirectory(), c.expected) << "XDG_CONFIG_HOME=" << (c.configHome ? c.configHome : "(unset)")
                                                  << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST(ProfilePath, BareNamesLieInTheProfileDirectoryAndPathsAreKept) {
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", "/x/conf");
    EXPECT_EQ(ProfilePath("zorvan.ini"), "/x/conf/zorvan.ini");
    EXPECT_EQ(ProfilePath("/tmp/t/zorvan.ini"), "/tmp/t/zorvan.ini");
    EXPECT_EQ(ProfilePath("t/zorvan.ini"), "t/zorvan.ini");
}

TEST(ProfilePath, FirstWriteCreatesAPrivateProfileDirectory) {
    const testing::TempDirectory temp;
    const std::string configHome = temp / "home/.config";
    const ScopedEnvironment environment("XDG_CONFIG_HOME", configHome.c_str());

    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 20, "zorvan.ini"), 20);
    EXPECT_FALSE(std::filesystem::exists(temp / "home")) << "reads create nothing";

    ::umask(022);
    ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "X", "-8", "zorvan.ini"));
    for (const std::string& directory : {temp / "home", configHome}) {
        struct stat status{};
        ASSERT_EQ(::stat(directory.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u) << directory;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(configHome + "/zorvan.ini"));
    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 20, "zorvan.ini"), -8);
}

// Root running with a user's HOME (sudo -E, su without "-") makes the
// user's missing config directories: each goes to the owner and group of
// the directory above it, so the user can still list and write their own.
TEST(ProfilePath, DirectoriesMadeInAnotherUsersTreeAreTheirs) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root makes directories in another user's tree";
    }
    constexpr uid_t User = 65534;
    constexpr gid_t Group = 65534;
    const testing::TempDirectory temp;
    const std::string home = temp / "home";
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), User, Group), 0);
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment userHome("HOME", home.c_str());

    ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "X", "1", "zorvan.ini"));
    const ScopedEnvironment deeper("XDG_CONFIG_HOME", (home + "/a/b").c_str());
    ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "X", "2", "zorvan.ini"));
    for (const std::string& directory : {home + "/.config", home + "/a", home + "/a/b"}) {
        struct stat status{};
        ASSERT_EQ(::stat(directory.c_str(), &status), 0) << directory;
        EXPECT_EQ(status.st_uid, User) << directory;
        EXPECT_EQ(status.st_gid, Group) << directory;
        EXPECT_EQ(status.st_mode & 07777, 0700u) << directory;
    }
}

// The way to the profile directory is walked as the way to the file is:
// root running with a user's HOME makes nothing, no directory and no lock
// file, where the user's link to a directory of root's leads, and makes
// the user's directories through the user's link to their own.
TEST(ProfilePath, RootMakesDirectoriesThroughTrustedLinksOnly) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root makes directories in another user's tree";
    }
    constexpr uid_t User = 65534;
    constexpr gid_t Group = 65534;
    const testing::TempDirectory temp;
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    const std::string home = temp / "home";
    const std::string system = temp / "system";  // root's, as /etc
    ASSERT_EQ(::mkdir(system.c_str(), 0755), 0);
    for (const std::string& directory : {home, home + "/dotfiles"}) {
        ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
        ASSERT_EQ(::chown(directory.c_str(), User, Group), 0);
    }
    for (const auto& [link, target] :
         {std::pair{"/to-system", system}, std::pair{"/to-dotfiles", home + "/dotfiles"}}) {
        ASSERT_EQ(::symlink(target.c_str(), (home + link).c_str()), 0);
        ASSERT_EQ(::lchown((home + link).c_str(), User, Group), 0);
    }
    const ScopedEnvironment userHome("HOME", home.c_str());
    const struct {
        std::string configHome;
        std::string made;  // empty: the write fails
    } cases[] = {
        {home + "/to-system", ""},
        {home + "/to-system/a/b", ""},
        {home + "/to-dotfiles/a/b", home + "/dotfiles/a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configHome);
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome.c_str());
        EXPECT_EQ(WritePrivateProfileStringA("Defaults", "X", "1", "zorvan.ini"), !c.made.empty());
        EXPECT_TRUE(std::filesystem::is_empty(system));
        if (c.made.empty()) {
            continue;
        }
        const std::pair<std::string, mode_t> madeFiles[] = {
            {home + "/dotfiles/a", 0700}, {c.made, 0700}, {c.made + "/zorvan.ini", 0600}};
        for (const auto& [made, mode] : madeFiles) {
            struct stat status{};
            ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
            EXPECT_EQ(status.st_uid, User) << made;
            EXPECT_EQ(status.st_mode & 07777, mode) << made;
        }
    }
}

}  // namespace
}  // namespace zorvan
