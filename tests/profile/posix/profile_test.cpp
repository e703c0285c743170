#include "profile/profile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "profile/ini_text.h"
#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"
#include "tests/support/lock_holder.h"

namespace {

using zorvan::testing::LockHolder;
using zorvan::testing::ProfileFile;
using zorvan::testing::ReadText;
using zorvan::testing::WriteKey;
using zorvan::testing::WriteText;

struct Owner {
    uid_t user;
    gid_t group;
    bool operator==(const Owner&) const = default;
};

void PrintTo(const Owner& owner, std::ostream* out) { *out << owner.user << ":" << owner.group; }

Owner OwnerOf(const std::string& path) {
    struct stat status{};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return {status.st_uid, status.st_gid};
}

mode_t ModeOf(const std::string& path) {
    struct stat status{};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::set<std::string> Listing(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename());
    }
    return names;
}

enum class Outcome { Succeeded, Failed, CannotDropRoot };

void PrintTo(Outcome outcome, std::ostream* out) {
    *out << (outcome == Outcome::Succeeded ? "succeeded" : outcome == Outcome::Failed ? "failed" : "cannot drop root");
}

constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

// Runs `step` in a child process as a user without root's power over
// permission bits (root writes into read-only directories), so that the
// permission tests mean the same as root and as anyone else: uid and gid
// 65534, in `groups` besides.
Outcome RunUnprivileged(const std::function<bool()>& step, const std::vector<gid_t>& groups = {}) {
    constexpr int kCannotDropRoot = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0)) {
            ::_exit(kCannotDropRoot);
        }
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot) {
        return Outcome::CannotDropRoot;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Succeeded : Outcome::Failed;
}

// Runs `step` in a child process whose address space is limited to
// `bytes`, so that a large allocation fails there as it would on a machine
// without the memory. An exception out of `step` counts as failure; it must
// not reach the test framework, which would go on running tests in the child.
bool SucceedsInAddressSpace(rlim_t bytes, const std::function<bool()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{bytes, bytes};
        try {
            ::_exit(::setrlimit(RLIMIT_AS, &limit) == 0 && step() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum class Finish { Succeeded, Failed, Hung };

void PrintTo(Finish finish, std::ostream* out) {
    *out << (finish == Finish::Succeeded ? "succeeded" : finish == Finish::Failed ? "failed" : "hung");
}

// Runs `step` in a child process and gives it `seconds` to finish: a step
// that hangs is ended and reported, so that the test fails instead of
// hanging with it.
Finish FinishWithin(int seconds, const std::function<bool()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(step() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return Finish::Hung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Finish::Succeeded : Finish::Failed;
}

// What this process has read so far, in bytes, by any read call.
std::uint64_t BytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") {
            return value;
        }
    }
    return 0;
}

// A file that grows while it is read (another program appending to it
// without end) is read no further than the size limit: the read ends, and
// holds no more than the limit in memory.
TEST_F(ProfileFile, ReadOfAGrowingFileStopsAtTheSizeLimit) {
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;
    constexpr std::uint64_t kGrowth = std::uint64_t{256} << 20;
    WriteText(m_path, "[Defaults]\nX=7\n");
    const pid_t grower = ::fork();
    if (grower == 0) {
        const std::string lines(1 << 20, 'y');
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND);
        for (std::uint64_t grown = 0; fd >= 0 && grown < kGrowth; grown += lines.size()) {
            if (::write(fd, lines.data(), lines.size()) < 0) {
                break;
            }
        }
        ::_exit(0);
    }
    while (std::filesystem::file_size(m_path) < 8 * kLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(FinishWithin(10,
                           [&] {
                               const std::uint64_t before = BytesReadByThisProcess();
                               const bool defaults = GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()) == 20;
                               return defaults && BytesReadByThisProcess() - before <= kLimit + (64 << 10);
                           }),
              Finish::Succeeded)
        << "the read gave the defaults, having read no more than the limit";
    ::kill(grower, SIGKILL);
    ::waitpid(grower, nullptr, 0);
}

// A file larger than all the memory the process may have reads as one that
// cannot be read, and a write fails and leaves it as it was. The sanitizer
// build skips it: AddressSanitizer cannot run in a limited address space.
TEST_F(ProfileFile, FileTooLargeForMemoryGivesDefaultsAndFailsWrites) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs a limited address space";
#endif
    constexpr off_t kFileSize = off_t{4} << 30;
    constexpr rlim_t kAddressSpace = rlim_t{1} << 30;
    const std::string head = "[Defaults]\nX=7\n";
    WriteText(m_path, head);
    if (::truncate(m_path.c_str(), kFileSize) != 0) {
        GTEST_SKIP() << "the file system holds no sparse file of 4 GiB";
    }
    EXPECT_TRUE(SucceedsInAddressSpace(kAddressSpace, [&] {
        char challenge[260];
        return GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()) == 20 &&
               GetPrivateProfileStringA("Defaults", "Challenge", "none", challenge, sizeof challenge, m_path.c_str()) ==
                   4 &&
               std::string(challenge) == "none" && !WriteKey(m_path, "X", "8");
    })) << "a file too large to read gives the defaults, a write fails, and nothing throws";
    EXPECT_EQ(std::filesystem::file_size(m_path), static_cast<std::uintmax_t>(kFileSize));
    std::ifstream file(m_path, std::ios::binary);
    std::string start(head.size(), '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head) << "the file is as it was";
    EXPECT_EQ(Listing(m_directory.Path()), (std::set<std::string>{"zorvan.ini", "zorvan.ini.lock"}));
}

TEST_F(ProfileFile, NewFileIsPrivateAndAnExistingFileKeepsItsMode) {
    ::umask(0);  // the new file's mode must not depend on the umask
    ASSERT_TRUE(WriteKey(m_path, "Challenge", "otp-md5 499 ke1234"));
    ::umask(022);
    EXPECT_EQ(ModeOf(m_path), 0600);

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
    ASSERT_EQ(::symlink("dotfiles/zorvan.ini", m_path.c_str()), 0);

    ASSERT_TRUE(WriteKey(m_path, "Y", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_EQ(ReadText(target), "[Defaults]\nX=1\nY=2\n");
    EXPECT_EQ(Listing(m_directory / "dotfiles"), (std::set<std::string>{"zorvan.ini"}));
}

TEST_F(ProfileFile, NonWritableDirectoryOrFileFailsAndKeepsTheOldFile) {
    const std::string oldText = "; mine\r\n[Defaults]\r\nX=5\r\n";
    WriteText(m_path, oldText);
    WriteText(m_path + ".lock", "");
    for (const std::string& path : {m_path, m_path + ".lock"}) {
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    }
    const auto writeAsUser = [&] { return RunUnprivileged([&] { return WriteKey(m_path, "X", "6"); }); };

    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0555), 0);
    const Outcome readOnlyDirectory = writeAsUser();
    if (readOnlyDirectory == Outcome::CannotDropRoot) {
        GTEST_SKIP() << "cannot run as an unprivileged user";
    }
    EXPECT_EQ(readOnlyDirectory, Outcome::Failed);
    EXPECT_EQ(ReadText(m_path), oldText);

    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    EXPECT_EQ(writeAsUser(), Outcome::Failed) << "a read-only file is not replaced";
    EXPECT_EQ(ReadText(m_path), oldText);

    ASSERT_EQ(::chmod(m_path.c_str(), 0666), 0);
    EXPECT_EQ(writeAsUser(), Outcome::Succeeded) << "the same write goes through once allowed";
    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 0, m_path.c_str()), 6);
    EXPECT_EQ(Listing(m_directory.Path()), (std::set<std::string>{"zorvan.ini", "zorvan.ini.lock"}));
}

TEST_F(ProfileFile, TwoProcessesWritingAtOnceLoseNoKey) {
    constexpr int kWrites = 300;
    WriteText(m_path, "; shared by two copies\n[Defaults]\nAlgorithm=MD5\n");
    int startGate[2];  // both writers wait until it closes, then start together
    ASSERT_EQ(::pipe(startGate), 0);
    const auto startWriter = [&](const char* key) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(startGate[1]);
            char ignored;
            while (::read(startGate[0], &ignored, 1) < 0 && errno == EINTR) {
            }
            // Each writer finds its own last value still there before it
            // writes the next: the other's writes never undo one of its own.
            bool noneLost = true;
            for (int i = 1; i <= kWrites; ++i) {
                noneLost = GetPrivateProfileIntA("Defaults", key, 0, m_path.c_str()) == i - 1 &&
                           WriteKey(m_path, key, std::to_string(i)) && noneLost;
            }
            ::_exit(noneLost ? 0 : 1);
        }
        return child;
    };
    const pid_t writers[] = {startWriter("X"), startWriter("Y")};
    ::close(startGate[0]);
    ::close(startGate[1]);
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write succeeded and stayed";
    }

    const std::string text = ReadText(m_path);
    EXPECT_EQ(zorvan::FindIniValue(text, "Defaults", "X"), std::to_string(kWrites));
    EXPECT_EQ(zorvan::FindIniValue(text, "Defaults", "Y"), std::to_string(kWrites));
    EXPECT_EQ(zorvan::FindIniValue(text, "Defaults", "Algorithm"), "MD5");
    EXPECT_EQ(text.rfind("; shared by two copies\n[Defaults]\nAlgorithm=MD5\n", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
}

// How many threads and open descriptors this process has.
std::size_t EntriesIn(const char* directory) {
    const auto entries = std::filesystem::directory_iterator(directory);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// A write that gave up waiting for the lock leaves nothing behind that
// would wait on: no thread, no descriptor, however many writes give up.
TEST_F(ProfileFile, WritesThatGiveUpOnTheLockLeaveNoThreadOrDescriptor) {
    const LockHolder holder(m_path + ".lock");
    ASSERT_TRUE(holder.Held());
    const std::size_t threads = EntriesIn("/proc/self/task");
    const std::size_t descriptors = EntriesIn("/proc/self/fd");
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(WriteKey(m_path, "X", "2"));
    }
    EXPECT_EQ(EntriesIn("/proc/self/task"), threads);
    EXPECT_EQ(EntriesIn("/proc/self/fd"), descriptors);
}

// Only a regular file serves as the lock file: a FIFO would hang the open,
// and a link could lead the lock (and its creation) anywhere.
TEST_F(ProfileFile, LockFileThatIsNoRegularFileFailsTheWrite) {
    const std::string lockPath = m_path + ".lock";
    const std::string elsewhere = m_directory / "elsewhere";
    const struct {
        const char* name;
        std::function<int()> make;
    } lockFiles[] = {
        {"a FIFO", [&] { return ::mkfifo(lockPath.c_str(), 0600); }},
        {"a link to a regular file", [&] { return ::symlink("elsewhere", lockPath.c_str()); }},
        {"a link to nowhere", [&] { return ::symlink("missing", lockPath.c_str()); }},
        {"a directory", [&] { return ::mkdir(lockPath.c_str(), 0700); }},
    };
    WriteText(m_path, "[Defaults]\nX=1\n");
    for (const auto& lockFile : lockFiles) {
        SCOPED_TRACE(lockFile.name);
        WriteText(elsewhere, "mine");
        std::filesystem::remove_all(lockPath);
        ASSERT_EQ(lockFile.make(), 0);
        EXPECT_EQ(FinishWithin(10, [&] { return WriteKey(m_path, "X", "2"); }), Finish::Failed);
        EXPECT_EQ(ReadText(m_path), "[Defaults]\nX=1\n");
        EXPECT_EQ(ReadText(elsewhere), "mine");
        EXPECT_FALSE(std::filesystem::exists(m_directory / "missing"));
    }
}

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
    ASSERT_EQ(::chown(directory.c_str(), kUser, kGroup), 0);
    const std::string existing = directory + "/zorvan.ini";
    WriteText(existing, "[Defaults]\nX=1\n");
    ASSERT_EQ(::chown(existing.c_str(), kUser, kGroup), 0);
    ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
    const std::string created = directory + "/zorvan-work.ini";

    ASSERT_TRUE(WriteKey(existing, "X", "2"));
    ASSERT_TRUE(WriteKey(created, "X", "3"));
    for (const std::string& path : {existing, existing + ".lock", created, created + ".lock"}) {
        EXPECT_EQ(OwnerOf(path), (Owner{kUser, kGroup})) << path;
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
    constexpr uid_t kColleague = 1;
    constexpr gid_t kShared = 4321;
    ASSERT_EQ(::chmod(m_directory.Path().c_str(), 0777), 0);
    WriteText(m_path, "[Defaults]\nX=1\n");
    ASSERT_EQ(::chown(m_path.c_str(), kColleague, kShared), 0);
    ASSERT_EQ(::chmod(m_path.c_str(), 0660), 0);
    WriteText(m_path + ".lock", "");
    ASSERT_EQ(::chmod((m_path + ".lock").c_str(), 0644), 0);

    EXPECT_EQ(RunUnprivileged([&] { return WriteKey(m_path, "X", "2"); }, {kShared}), Outcome::Succeeded);
    EXPECT_EQ(OwnerOf(m_path), (Owner{kUser, kShared}));
    EXPECT_EQ(ModeOf(m_path), 0660);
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
    std::set<std::string> kept = {"zorvan.ini",        "zorvan.ini.Ab3xY",        "zorvan.ini.Ab3xYz7",
                                  "zorvan.ini.Ab-xYz", "zorvan.ini.Ab3x\xc3\xa9", "Zorvan.ini.Ab3xYz",
                                  "zorvan.ini~",       "other.ini.Ab3xYz"};
    for (const std::string& name : kept) {
        if (name != "zorvan.ini") {
            WriteText(dotfiles + "/" + name, "");
        }
    }
    WriteText(m_directory / "linked", "mine");
    ASSERT_EQ(::symlink("../linked", (dotfiles + "/zorvan.ini.Link00").c_str()), 0);
    ASSERT_EQ(::mkfifo((dotfiles + "/zorvan.ini.Fifo00").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dotfiles + "/zorvan.ini.Dir000").c_str(), 0700), 0);
    kept.insert({"zorvan.ini.Link00", "zorvan.ini.Fifo00", "zorvan.ini.Dir000"});

    ASSERT_TRUE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(Listing(dotfiles), kept);
    EXPECT_EQ(ReadText(m_directory / "linked"), "mine");
    for (const std::string& name : leftovers) {
        EXPECT_EQ(ReadText(m_directory / name), "beside the link, not the file");
    }
}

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
        ASSERT_EQ(::chown(directory.c_str(), kUser, kGroup), 0);
    }
    const std::set<std::string> rootsFiles = {"zorvan.ini", "zorvan.ini.backup", "zorvan.ini.Zz9999"};
    for (const std::string& name : rootsFiles) {
        WriteText(system + "/" + name, "root's own\n");
    }
    const auto link = [](const std::string& target, const std::string& path, uid_t owner) {
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        ASSERT_EQ(::lchown(path.c_str(), owner, owner == 0 ? 0 : kGroup), 0);
    };
    const std::string path = config + "/zorvan.ini";
    const struct {
        const char* name;
        std::function<void()> make;
        std::string written;  // empty: the write fails
    } cases[] = {
        {"the user's link to root's file", [&] { link(system + "/zorvan.ini", path, kUser); }, ""},
        {"the user's link to the user's link to root's file",
         [&] {
             link(system + "/zorvan.ini", dotfiles + "/zorvan.ini", kUser);
             link("dotfiles/zorvan.ini", path, kUser);
         },
         ""},
        {"the user's directory link to root's directory",
         [&] {
             ASSERT_EQ(::rmdir(dotfiles.c_str()), 0);
             link(system, dotfiles, kUser);
             link("dotfiles/zorvan.ini", path, kUser);
         },
         ""},
        {"the user's link to the user's dotfiles",
         [&] {
             WriteText(dotfiles + "/zorvan.ini", "");
             ASSERT_EQ(::chown((dotfiles + "/zorvan.ini").c_str(), kUser, kGroup), 0);
             link("dotfiles/zorvan.ini", path, kUser);
         },
         dotfiles + "/zorvan.ini"},
        {"root's link to root's file", [&] { link(system + "/zorvan.ini", path, 0); }, system + "/zorvan.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dotfiles);
        std::filesystem::remove(path);
        ASSERT_EQ(::mkdir(dotfiles.c_str(), 0755), 0);
        ASSERT_EQ(::chown(dotfiles.c_str(), kUser, kGroup), 0);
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
            EXPECT_EQ(OwnerOf(c.written), (Owner{kUser, kGroup}));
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
    ASSERT_EQ(::chown(config.c_str(), kUser, kGroup), 0);
    const std::string path = config + "/zorvan.ini";
    const auto make = [&](const std::string& target, uid_t owner, const std::function<int()>& create) {
        ASSERT_EQ(create(), 0) << target;
        ASSERT_EQ(::lchown(target.c_str(), owner, owner == 0 ? 0 : kGroup), 0);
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
        {"a link to the user's FIFO", config + "/fifo", kUser, fifo(config + "/fifo"), 20},
        {"a link to the user's device", config + "/device", kUser, device(config + "/device"), 20},
        {"a link to the user's file", config + "/dotfile.ini", kUser, regular(config + "/dotfile.ini"), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        std::filesystem::remove(c.target);
        make(c.target, c.owner, c.create);
        ASSERT_EQ(::symlink(c.target.c_str(), path.c_str()), 0);
        ASSERT_EQ(::lchown(path.c_str(), kUser, kGroup), 0);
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
        ASSERT_EQ(::chown(directory.c_str(), kUser, kGroup), 0);
    }
    ASSERT_EQ(::symlink(system.c_str(), swap.c_str()), 0);
    ASSERT_EQ(::lchown(swap.c_str(), kUser, kGroup), 0);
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
    constexpr int kWrites = 1000;
    int written = 0;
    for (int i = 1; i <= kWrites; ++i) {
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
    EXPECT_EQ(OwnerOf(config + "/zorvan.ini"), (Owner{kUser, kGroup}));
}

// A leftover beside the profile file is removed only when it is a regular
// file of the profile file's owner, as every temporary file of a write
// is: one of another user's, or root's in a user's directory, stays.
TEST_F(ProfileFile, OnlyLeftoversOfTheFilesOwnerAreRemoved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make files of several users";
    }
    ASSERT_EQ(::chown(m_directory.Path().c_str(), kUser, kGroup), 0);
    WriteText(m_path, "[Defaults]\nX=1\n");
    ASSERT_EQ(::chown(m_path.c_str(), kUser, kGroup), 0);
    const struct {
        const char* name;
        uid_t owner;
    } leftovers[] = {{"zorvan.ini.Ab3xYz", kUser}, {"zorvan.ini.Cd4wXy", 1}, {"zorvan.ini.Ef5vWx", 0}};
    for (const auto& leftover : leftovers) {
        WriteText(m_directory / leftover.name, "");
        ASSERT_EQ(::chown((m_directory / leftover.name).c_str(), leftover.owner, leftover.owner), 0);
    }
    ASSERT_TRUE(WriteKey(m_path, "X", "2"));
    EXPECT_EQ(Listing(m_directory.Path()),
              (std::set<std::string>{"zorvan.ini", "zorvan.ini.lock", "zorvan.ini.Cd4wXy", "zorvan.ini.Ef5vWx"}));
}

}  // namespace
