#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/profile/posix/child_process.h"
#include "tests/profile/posix/file_facts.h"
#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"

namespace zorvan::testing {
namespace {

// Root writing another user's profile file (with XDG_CONFIG_HOME set to that
// user's directory, say) leaves everything that user's: the replacement
// keeps the file's owner, group and mode, and the files made anew there, a
// lock file and a new profile file, go to the directory's owner. The user
// goes on reading and writing both.
TEST_F(ProfileFile, RootWritingAnotherUsersFilesLeavesThemTheirs) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root writes files of another user";
    }
    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0755), 0);  // the way to the user's directory
    const std::string directory = m_directory / "config";
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    ASSERT_EQ(::chown(directory.c_str(), User, Group), 0);
    const std::string existing = directory + "/zorvan.ini";
    WriteText(existing, "[Defaults]\nX=1\n");
    ASSERT_EQ(::chown(existing.c_str(), User, Group), 0);
    ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
    const std::string created = directory + "/zorvan-work.ini";

    ASSERT_TRUE(WriteKey(existing, "X", "2"));
    ASSERT_TRUE(WriteKey(created, "X", "3"));
    for (const std::string& path : {existing, existing + ".lock", created, created + ".lock"}) {
        EXPECT_EQ(OwnerOf(path), (Owner{User, Group})) << path;
    }
    EXPECT_EQ(ModeOf(existing), 0640);
    EXPECT_EQ(ModeOf(created), 0600);
    EXPECT_EQ(RunUnprivileged([&] { return WriteKey(existing, "Y", "4") && WriteKey(created, "Y", "5"); }),
              Outcome::Succeeded);
    EXPECT_EQ(ReadText(existing), "[Defaults]\nX=2\nY=4\n");
}

// A user who may write a file of another user's in a group they share keeps
// the file in that group, though the replacement becomes the writer's own.
TEST_F(ProfileFile, WriterWhoMayNotSetTheOwnerKeepsTheGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set up two users sharing a group";
    }
    constexpr uid_t Colleague = 1;
    constexpr gid_t Shared = 4321;
    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0777), 0);
    WriteText(m_path, "[Defaults]\nX=1\n");
    ASSERT_EQ(::chown(m_path.c_str(), Colleague, Shared), 0);
    ASSERT_EQ(::chmod(m_path.c_str(), 0660), 0);
    WriteText(m_path + ".lock", "");
    ASSERT_EQ(::chmod((m_path + ".lock").c_str(), 0644), 0);

    EXPECT_EQ(RunUnprivileged([&] { return WriteKey(m_path, "X", "2"); }, {Shared}), Outcome::Succeeded);
    EXPECT_EQ(OwnerOf(m_path), (Owner{User, Shared}));
    EXPECT_EQ(ModeOf(m_path), 0660);
}

// A leftover beside the profile file is removed only when it is a regular
// file of the profile file's owner, as every temporary file of a write
// is: one of another user's, or root's in a user's directory, stays.
TEST_F(ProfileFile, OnlyLeftoversOfTheFilesOwnerAreRemoved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make files of several users";
    }
    ASSERT_EQ(::chown(m_directory.Path().c_str(), User, Group), 0);
    WriteText(m_path, "[Defaults]\nX=1\n");
    ASSERT_EQ(::chown(m_path.c_str(), User, Group), 0);
    const struct {
        const char* name;
        uid_t owner;
    } leftovers[] = {{"zorvan.ini.Ab3xYz", User}, {"zorvan.ini.Cd4wXy", 1}, {"zorvan.ini.Ef5vWx", 0}};
    for (const auto& leftover : leftovers) {
        WriteText(m_directory / leftover.name, "");
        ASSERT_EQ(::chown((m_directory / leftover.name).c_str(), leftover.owner, leftover.owner), 0);
    }
    ASSERT_TRUE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(Listing(m_directory.Path()),
              (std::set<std::string>{"zorvan.ini", "zorvan.ini.lock", "zorvan.ini.Cd4wXy", "zorvan.ini.Ef5vWx"}));
}

}  // namespace
}  // namespace zorvan::testing
