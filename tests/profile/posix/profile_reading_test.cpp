#include "profile/profile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/profile/posix/child_process.h"
#include "tests/profile/posix/file_facts.h"
#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"

namespace zorvan::testing {
namespace {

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
    constexpr std::uint64_t Limit = std::uint64_t{1} << 20;
    constexpr std::uint64_t Growth = std::uint64_t{256} << 20;
    WriteText(m_path, "[Defaults]\nX=7\n");
    const pid_t grower = ::fork();
    if (grower == 0) {
        const std::string lines(1 << 20, 'y');
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND);
        for (std::uint64_t grown = 0; fd >= 0 && grown < Growth; grown += lines.size()) {
            if (::write(fd, lines.data(), lines.size()) < 0) {
                break;
            }
        }
        ::_exit(0);
    }
    while (std::filesystem::file_size(m_path) < 8 * Limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(FinishWithin(10,
                           [&] {
                               const std::uint64_t before = BytesReadByThisProcess();
                               const bool defaults = GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()) == 20;
                               return defaults && BytesReadByThisProcess() - before <= Limit + (64 << 10);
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
    constexpr off_t FileSize = off_t{4} << 30;
    constexpr rlim_t AddressSpace = rlim_t{1} << 30;
    const std::string head = "[Defaults]\nX=7\n";
    WriteText(m_path, head);
    if (::truncate(m_path.c_str(), FileSize) != 0) {
        GTEST_SKIP() << "the file system holds no sparse file of 4 GiB";
    }
    EXPECT_TRUE(SucceedsInAddressSpace(AddressSpace, [&] {
        char challenge[260];
        return GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()) == 20 &&
               GetPrivateProfileStringA("Defaults", "Challenge", "none", challenge, sizeof challenge, m_path.c_str()) ==
                   4 &&
               std::string(challenge) == "none" && !WriteKey(m_path, "X", "8");
    })) << "a file too large to read gives the defaults, a write fails, and nothing throws";
    EXPECT_EQ(std::filesystem::file_size(m_path), static_cast<std::uintmax_t>(FileSize));
    std::ifstream file(m_path, std::ios::binary);
    std::string start(head.size(), '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head) << "the file is as it was";
    EXPECT_EQ(Listing(m_directory.Path()), (std::set<std::string>{"zorvan.ini", "zorvan.ini.lock"}));
}

}  // namespace
}  // namespace zorvan::testing
