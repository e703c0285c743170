#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "profile/profile.h"
#include "tests/profile/posix/child_process.h"
#include "tests/profile/posix/file_facts.h"
#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"

namespace zorvan::testing {
namespace {

// Root running with a user's HOME (sudo -E, su without "-") writes the
// user's profile file. A symbolic link on the way is followed only where
// its owner could have written what it leads to anyway, as the kernel's
// protected_symlinks rule has it: the link and its target have one owner,
// or the link is root's. Through any other link the write fails, and
// nothing where it leads is changed or removed.
TEST_F(ProfileFile, RootFollowsOnlyLinksWhoseOwnerCouldWriteWhatTheyLeadTo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root writes through another user's links";
    }
    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0755), 0);
    const std::string system = m_directory / "system";  // root's, as /etc
    const std::string config = m_directory / "config";  // the user's
    const std::string dotfiles = config + "/dotfiles";
    ASSERT_EQ(::mkdir(system.c_str(), 0755), 0);
    for (const std::string& directory : {config, dotfiles}) {
        ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
        ASSERT_EQ(::chown(directory.c_str(), User, Group), 0);
    }
    const std::set<std::string> rootsFiles = {"zorvan.ini", "zorvan.ini.backup", "zorvan.ini.Zz9999"};
    for (const std::string& name : rootsFiles) {
        WriteText(system + "/" + name, "root's own\n");
    }
    const auto link = [](const std::string& target, const std::string& path, uid_t owner) {
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        ASSERT_EQ(::lchown(path.c_str(), owner, owner == 0 ? 0 : Group), 0);
    };
    const std::string path = config + "/zorvan.ini";
    const struct {
        const char* name;
        std::function<void()> make;
        std::string written;  // empty: the write fails
    } cases[] = {
        {"the user's link to root's file", [&] { link(system + "/zorvan.ini", path, User); }, ""},
        {"the user's link to the user's link to root's file",
         [&] {
             link(system + "/zorvan.ini", dotfiles + "/zorvan.ini", User);
             link("dotfiles/zorvan.ini", path, User);
         },
         ""},
        {"the user's directory link to root's directory",
         [&] {
             ASSERT_EQ(::rmdir(dotfiles.c_str()), 0);
             link(system, dotfiles, User);
             link("dotfiles/zorvan.ini", path, User);
         },
         ""},
        {"the user's link to the user's dotfiles",
         [&] {
             WriteText(dotfiles + "/zorvan.ini", "");
             ASSERT_EQ(::chown((dotfiles + "/zorvan.ini").c_str(), User, Group), 0);
             link("dotfiles/zorvan.ini", path, User);
         },
         dotfiles + "/zorvan.ini"},
        {"root's link to root's file", [&] { link(system + "/zorvan.ini", path, 0); }, system + "/zorvan.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dotfiles);
        std::filesystem::remove(path);
        ASSERT_EQ(::mkdir(dotfiles.c_str(), 0755), 0);
        ASSERT_EQ(::chown(dotfiles.c_str(), User, Group), 0);
        c.make();
        EXPECT_EQ(WriteKey(path, "X", "1"), !c.written.empty());
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        // Named as temporary files are, and root's beside root's file: the
        // leftovers of root's own writes.
        const std::set<std::string> kept =
            c.written.find(system) == 0 ? std::set<std::string>{"zorvan.ini"} : rootsFiles;
        EXPECT_EQ(Listing(system), kept);
        for (const std::string& name : rootsFiles) {
            const std::string file = system + "/" + name;
            if (kept.count(name) != 0) {
                EXPECT_EQ(ReadText(file), file == c.written ? "root's own\n\n[Defaults]\nX=1\n" : "root's own\n")
                    << name;
            }
            WriteText(file, "root's own\n");
        }
        if (!c.written.empty() && c.written.find(dotfiles) == 0) {
            EXPECT_EQ(ReadText(c.written), "[Defaults]\nX=1\n");
            EXPECT_EQ(OwnerOf(c.written), (Owner{User, Group}));
        }
    }
}

// Whether the file at `path` was opened, by any process, while `step` ran.
bool OpenedWhile(const std::string& path, const std::function<void()>& step) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0) << path;
    step();
    alignas(inotify_event) char events[4096];
    const bool opened = ::read(watch, events, sizeof events) > 0;
    ::close(watch);
    return opened;
}

// A read finds the file as a write does: root reading with a user's HOME
// follows a user's link only to what the user owns, and opens nothing but a
// regular file there, so that a link to a FIFO or a device opens nothing
// (opening some devices has effects) and gives the defaults.
TEST_F(ProfileFile, RootReadsThroughTrustedLinksToRegularFilesOnly) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root reads through another user's links and makes devices";
    }
    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0755), 0);
    const std::string config = m_directory / "config";  // the user's
    ASSERT_EQ(::mkdir(config.c_str(), 0755), 0);
    ASSERT_EQ(::chown(config.c_str(), User, Group), 0);
    const std::string path = config + "/zorvan.ini";
    const auto make = [&](const std::string& target, uid_t owner, const std::function<int()>& create) {
        ASSERT_EQ(create(), 0) << target;
        ASSERT_EQ(::lchown(target.c_str(), owner, owner == 0 ? 0 : Group), 0);
    };
    const auto regular = [](const std::string& target) {
        return [target] {
            WriteText(target, "[Defaults]\nX=7\n");
            return 0;
        };
    };
    const auto fifo = [](const std::string& target) { return [target] { return ::mkfifo(target.c_str(), 0644); }; };
    // The null device, with a name and an owner of its own.
    const auto device = [](const std::string& target) {
        return [target] { return ::mknod(target.c_str(), S_IFCHR | 0644, ::makedev(1, 3)); };
    };
    const struct {
        const char* name;
        std::string target;
        uid_t owner;
        std::function<int()> create;
        std::int32_t read;
    } cases[] = {
        {"a link to root's file", m_directory / "roots.ini", 0, regular(m_directory / "roots.ini"), 20},
        {"a link to root's FIFO", m_directory / "roots-fifo", 0, fifo(m_directory / "roots-fifo"), 20},
        {"a link to the user's FIFO", config + "/fifo", User, fifo(config + "/fifo"), 20},
        {"a link to the user's device", config + "/device", User, device(config + "/device"), 20},
        {"a link to the user's file", config + "/dotfile.ini", User, regular(config + "/dotfile.ini"), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        std::filesystem::remove(c.target);
        make(c.target, c.owner, c.create);
        ASSERT_EQ(::symlink(c.target.c_str(), path.c_str()), 0);
        ASSERT_EQ(::lchown(path.c_str(), User, Group), 0);
        const bool opened = OpenedWhile(c.target, [&] {
            EXPECT_EQ(
                FinishWithin(10, [&] { return GetPrivateProfileIntA("Defaults", "X", 20, path.c_str()) == c.read; }),
                Finish::Succeeded);
        });
        EXPECT_EQ(opened, c.read != 20);
    }
}

// The way to the file is walked once, and the file is then reached only
// through the directory the walk ended in: a user who swaps a directory on
// the way for their link to a directory of root's, again and again while
// root writes, gets root to write and remove nothing there, whenever the
// swap falls. Each write goes to the user's file or fails on the link.
TEST_F(ProfileFile, RootWritesNothingWhereADirectorySwappedForALinkLeads) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root writes in another user's tree";
    }
    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0755), 0);
    const std::string home = m_directory / "home";      // the user's
    const std::string system = m_directory / "system";  // root's, as /etc
    const std::string config = home + "/config";
    const std::string swap = home + "/swap";
    ASSERT_EQ(::mkdir(system.c_str(), 0755), 0);
    for (const std::string& directory : {home, config}) {
        ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
        ASSERT_EQ(::chown(directory.c_str(), User, Group), 0);
    }
    ASSERT_EQ(::symlink(system.c_str(), swap.c_str()), 0);
    ASSERT_EQ(::lchown(swap.c_str(), User, Group), 0);
    // The lock file is there already, so that only what a write does after
    // it has the lock could reach root's directory.
    const std::set<std::string> rootsFiles = {"zorvan.ini", "zorvan.ini.lock", "zorvan.ini.Zz9999"};
    for (const std::string& name : rootsFiles) {
        WriteText(system + "/" + name, "root's own\n");
    }
    if (::renameat2(AT_FDCWD, config.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) != 0) {
        GTEST_SKIP() << "the file system cannot exchange two names: " << std::strerror(errno);
    }
    std::atomic<bool> swapping = true;
    std::atomic<int> swaps = 1;
    std::thread swapper([&] {
        while (swapping) {
            if (::renameat2(AT_FDCWD, config.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) {
                ++swaps;
            }
        }
    });
    constexpr int Writes = 1000;
    int written = 0;
    for (int i = 1; i <= Writes; ++i) {
        written += WriteKey(config + "/zorvan.ini", "X", std::to_string(i)) ? 1 : 0;
    }
    swapping = false;
    swapper.join();
    if (swaps % 2 != 0) {
        ASSERT_EQ(::renameat2(AT_FDCWD, config.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0);
    }

    EXPECT_EQ(Listing(system), rootsFiles);
    for (const std::string& name : rootsFiles) {
        EXPECT_EQ(ReadText(system + "/" + name), "root's own\n") << name;
    }
    RecordProperty("writes through", written);
    ASSERT_TRUE(WriteKey(config + "/zorvan.ini", "X", "last"));
    EXPECT_EQ(ReadText(config + "/zorvan.ini"), "[Defaults]\nX=last\n");
    EXPECT_EQ(OwnerOf(config + "/zorvan.ini"), (Owner{User, Group}));
}

}  // namespace
}  // namespace zorvan::testing
