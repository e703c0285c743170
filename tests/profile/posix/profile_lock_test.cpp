#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "profile/ini_text.h"
#include "profile/profile.h"
#include "tests/profile/posix/child_process.h"
#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"
#include "tests/support/lock_holder.h"

namespace zorvan::testing {
namespace {

TEST_F(ProfileFile, TwoProcessesWritingAtOnceLoseNoKey) {
    constexpr int Writes = 300;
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
            for (int i = 1; i <= Writes; ++i) {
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
    EXPECT_EQ(zorvan::FindIniValue(text, "Defaults", "X"), std::to_string(Writes));
    EXPECT_EQ(zorvan::FindIniValue(text, "Defaults", "Y"), std::to_string(Writes));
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

}  // namespace
}  // namespace zorvan::testing
