/*
 * Checks what a profile write does to the files around it on POSIX: the modes it leaves, the link
 * it goes through, the old text it keeps when it fails and the leftovers it clears away. A test
 * lays out files in its fixture's fresh directory, writes a key, then compares text, modes or
 * listings with what it expects. Listings are compared as whole sets, so a stray file fails a test
 * just as a missing one does.
 */
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "profile/profile.h"
#include "tests/profile/posix/child_process.h"
#include "tests/profile/posix/file_facts.h"
#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"

namespace zorvan::testing {
namespace {

TEST_F(ProfileFile, NewFileIsPrivateAndAnExistingFileKeepsItsMode) {
    ::umask(0);  // the new file's mode must not depend on the umask
    ASSERT_TRUE(WriteKey(m_path, "Challenge", "otp-md5 499 ke1234"));
    ::umask(022);
    EXPECT_EQ(ModeOf(m_path), 0600);

    // 0640 differs from the 0600 a new file gets, so a write that merely made a new file would
    // show.
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteKey(m_path, "X", "1"));
    EXPECT_EQ(ModeOf(m_path), 0640);
    EXPECT_EQ(Listing(m_directory.Path()), (std::set<std::string>{"zorvan.ini", "zorvan.ini.lock"}))
        << "no temporary file is left behind";
}

TEST_F(ProfileFile, LinkedFileIsWrittenThroughTheLink) {
    ASSERT_EQ(::mkdir((m_directory / "dotfiles").c_str(), 0700), 0);
    const std::string target = m_directory / "dotfiles/zorvan.ini";
    WriteText(target, "[Defaults]\nX=1\n");
    // The link's text is relative, so it resolves from the directory the link is in, not from the
    // working directory.
    ASSERT_EQ(::symlink("dotfiles/zorvan.ini", m_path.c_str()), 0);

    ASSERT_TRUE(WriteKey(m_path, "Y", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_EQ(ReadText(target), "[Defaults]\nX=1\nY=2\n");
    EXPECT_EQ(Listing(m_directory / "dotfiles"), (std::set<std::string>{"zorvan.ini"}));
}

TEST_F(ProfileFile, NonWritableDirectoryOrFileFailsAndKeepsTheOldFile) {
    const std::string oldText = "; mine\r\n[Defaults]\r\nX=5\r\n";
    WriteText(m_path, oldText);
    // Made beforehand, so that the read-only directory below does not stop the writer from having
    // a lock file to open.
    WriteText(m_path + ".lock", "");
    for (const std::string& path : {m_path, m_path + ".lock"}) {
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    }
    // Root passes permission checks whatever the modes say, so the write has to run as another
    // user.
    const auto writeAsUser = [&] { return RunUnprivileged([&] { return WriteKey(m_path, "X", "6"); }); };

    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0555), 0);
    const Outcome readOnlyDirectory = writeAsUser();
    if (readOnlyDirectory == Outcome::CannotDropRoot) {
        GTEST_SKIP() << "cannot run as an unprivileged user";
    }
    EXPECT_EQ(readOnlyDirectory, Outcome::Failed);
    EXPECT_EQ(ReadText(m_path), oldText);

    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0777), 0);
    // A rename needs leave from the directory only, so it could replace even this read-only file.
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    EXPECT_EQ(writeAsUser(), Outcome::Failed) << "a read-only file is not replaced";
    EXPECT_EQ(ReadText(m_path), oldText);

    ASSERT_EQ(::chmod(m_path.c_str(), 0666), 0);
    EXPECT_EQ(writeAsUser(), Outcome::Succeeded) << "the same write goes through once allowed";
    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 0, m_path.c_str()), 6);
    EXPECT_EQ(Listing(m_directory.Path()), (std::set<std::string>{"zorvan.ini", "zorvan.ini.lock"}));
}

// A write killed between making its temporary file and the rename leaves
// "zorvan.ini.XXXXXX" behind. The next write, which holds the lock, so that
// no other writer is midway, removes such leftovers of its own file beside
// the file, the one behind a link included, and nothing else: no other
// name, nothing but a regular file, never what a link points to.
TEST_F(ProfileFile, WriteRemovesWhatKilledWritesLeftBehind) {
    const std::string dotfiles = m_directory / "dotfiles";
    ASSERT_EQ(::mkdir(dotfiles.c_str(), 0700), 0);
    WriteText(dotfiles + "/zorvan.ini", "[Defaults]\nX=1\n");
    ASSERT_EQ(::symlink("dotfiles/zorvan.ini", m_path.c_str()), 0);
    const std::set<std::string> leftovers = {"zorvan.ini.Ab3xYz", "zorvan.ini.000000", "zorvan.ini.zzzzzz"};
    for (const std::string& name : leftovers) {
        WriteText(dotfiles + "/" + name, "[Defaults]\nX=half-written");
        WriteText(m_directory / name, "beside the link, not the file");
    }
    // Near misses: suffixes of five and seven characters, one with a hyphen, one whose six bytes
    // are not all ASCII, another case and another base name.
    std::set<std::string> kept = {"zorvan.ini",        "zorvan.ini.Ab3xY",        "zorvan.ini.Ab3xYz7",
                                  "zorvan.ini.Ab-xYz", "zorvan.ini.Ab3x\xc3\xa9", "Zorvan.ini.Ab3xYz",
                                  "zorvan.ini~",       "other.ini.Ab3xYz"};
    for (const std::string& name : kept) {
        // The profile itself already has its text, which an empty write would wipe.
        if (name != "zorvan.ini") {
            WriteText(dotfiles + "/" + name, "");
        }
    }
    WriteText(m_directory / "linked", "mine");
    // These three have well-formed six-character suffixes, so only their file type keeps them from
    // being removed.
    ASSERT_EQ(::symlink("../linked", (dotfiles + "/zorvan.ini.Link00").c_str()), 0);
    ASSERT_EQ(::mkfifo((dotfiles + "/zorvan.ini.Fifo00").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dotfiles + "/zorvan.ini.Dir000").c_str(), 0700), 0);
    // Added after the loop above, which would otherwise have made regular files under these names.
    kept.insert({"zorvan.ini.Link00", "zorvan.ini.Fifo00", "zorvan.ini.Dir000"});

    ASSERT_TRUE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(Listing(dotfiles), kept);
    EXPECT_EQ(ReadText(m_directory / "linked"), "mine");
    for (const std::string& name : leftovers) {
        EXPECT_EQ(ReadText(m_directory / name), "beside the link, not the file");
    }
}

}  // namespace
}  // namespace zorvan::testing
