#include "profile/profile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "profile/lock_wait.h"
#include "tests/profile/profile_calls.h"
#include "tests/support/file_text.h"
#include "tests/support/lock_holder.h"

// The profile operations on every system.
namespace zorvan::testing {
namespace {

using namespace std::string_literals;

enum class Finish { Succeeded, Failed, Hung };

void PrintTo(Finish finish, std::ostream* out) {
    *out << (finish == Finish::Succeeded ? "succeeded" : finish == Finish::Failed ? "failed" : "hung");
}

// Runs `step` on a thread of its own and gives it `seconds` to finish: a
// step that hangs fails the test instead of hanging it, and is left to end
// with the process.
Finish FinishWithin(int seconds, const std::function<bool()>& step) {
    std::packaged_task<bool()> task(step);
    std::future<bool> finished = task.get_future();
    std::thread(std::move(task)).detach();
    if (finished.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        return Finish::Hung;
    }
    return finished.get() ? Finish::Succeeded : Finish::Failed;
}

TEST_F(ProfileFile, StringReadsAreCutToTheBufferAndTerminated) {
    WriteText(m_path, "[Defaults]\nChallenge=" + std::string(300, 'c') + "\nEmpty=\n");
    EXPECT_EQ(ReadString(m_path, "Challenge"), std::string(259, 'c'));
    EXPECT_EQ(ReadString(m_path, "Challenge", 5), "cccc");
    EXPECT_EQ(ReadString(m_path, "Challenge", 1), "");
    EXPECT_EQ(ReadString(m_path, "Empty"), "");
    EXPECT_EQ(ReadString(m_path, "Missing"), "default");
    EXPECT_EQ(ReadString(m_path, "Missing", 4), "def");

    char untouched = '#';
    EXPECT_EQ(GetPrivateProfileStringA("Defaults", "Challenge", "", &untouched, 0, m_path.c_str()), 0u);
    EXPECT_EQ(untouched, '#');
}

TEST_F(ProfileFile, IntegersAreReadAsTheDecimalNumberTheValueStartsWith) {
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"-8", -8},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {" 7 ", 7},
        {"+3", 3},
        {"5 pixels", 5},
        {"0x10", 0},
        {"", 42},
        {"on", 42},
        {"-", 42},
        {"2147483648", 42},
        {"-99999999999", 42},
    };
    for (const auto& c : cases) {
        WriteText(m_path, "[Defaults]\nX="s + c.text + "\n");
        EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 42, m_path.c_str()), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(ProfileFile, BadFilesGiveWhatTheyReallyHold) {
    std::string garbage = RandomBytes(65536);
    std::replace(garbage.begin(), garbage.end(), '\0', '\1');  // NULs make no text file
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"binary garbage", garbage + "\n[Defaults]\nX=7\n" + garbage},
        {"a line of 1,000,000 bytes", "[Defaults]\nX=7\nY=" + std::string(1000000, 'y') + "\nZ=z"},
        {"no final line end", "[Defaults]\nX=7"},
    };
    for (const auto& file : files) {
        WriteText(m_path, file.text);
        EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 0, m_path.c_str()), 7) << file.name;

        ASSERT_TRUE(WriteKey(m_path, "Challenge", "otp-md5 499 ke1234")) << file.name;
        EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 0, m_path.c_str()), 7) << file.name;
        EXPECT_EQ(ReadString(m_path, "Challenge"), "otp-md5 499 ke1234") << file.name;
    }
    EXPECT_EQ(ReadString(m_path, "Missing"), "default");
}

// What is no settings file, or none to handle whole, reads as an empty one,
// so the defaults apply, and is never rewritten, so nothing in it is lost:
// a file beyond 1 MiB, one a write would take beyond it, and a file with
// NUL bytes that is not UTF-16 (binary data, UTF-16 without its mark).
TEST_F(ProfileFile, FilesThatAreNoSettingsTextGiveDefaultsAndAreNeverRewritten) {
    constexpr std::size_t Limit = std::size_t{1} << 20;
    // In the system's line ends, which a write keeps the size of.
    const std::string head = InLineEnds("[Defaults]\nX=7\n");
    const std::string lineEnd = InLineEnds("\n");
    const auto fileOfSize = [&](std::size_t size) {
        return head + "Y=" + std::string(size - head.size() - 2 - lineEnd.size(), 'y') + lineEnd;
    };
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"1 MiB and a byte", fileOfSize(Limit + 1)},
        {"10 MiB", fileOfSize(10 * Limit)},
        {"NULs in 8-bit text", head + "Z=\0tail\n"s},
        {"random bytes", head + RandomBytes(Limit - head.size())},
        {"UTF-16 without its byte order mark", Utf16Le(u"[Defaults]\r\nX=7\r\n")},
        {"UTF-16 big-endian", "\xFE\xFF"s + Utf16Be(u"[Defaults]\r\nX=7\r\n")},
        {"UTF-16 with a byte left over", Utf16Mark + Utf16Le(u"[Defaults]\r\nX=7\r\n") + "\n"},
    };
    for (const auto& file : files) {
        WriteText(m_path, file.text);
        EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()), 20) << file.name;
        EXPECT_EQ(ReadString(m_path, "Y"), "default") << file.name;
        EXPECT_FALSE(WriteKey(m_path, "Challenge", "otp-md5 499 ke1234")) << file.name;
        EXPECT_TRUE(ReadText(m_path) == file.text) << file.name << ": the file is as it was";
    }

    WriteText(m_path, fileOfSize(Limit));
    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()), 7) << "1 MiB is still read";
    EXPECT_FALSE(WriteKey(m_path, "Challenge", "otp-md5 499 ke1234")) << "a write would take it beyond 1 MiB";
    EXPECT_EQ(std::filesystem::file_size(m_path), Limit);
    EXPECT_TRUE(WriteKey(m_path, "X", "8")) << "a write that keeps it within 1 MiB";
    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()), 8);
}

// Notepad's "Unicode" is UTF-16LE with a byte order mark, which Windows'
// own profile functions read and write as such: the text reads as UTF-8,
// and a write leaves the file in UTF-16LE with its mark, every other line
// as it was, unpaired surrogates included. A value with no UTF-16 form
// fails the write.
TEST_F(ProfileFile, Utf16FileFromWindowsIsReadAndWrittenBackInUtf16) {
    const std::string loneSurrogate = "\x00\xD8";
    WriteText(m_path, Utf16Mark +
                          Utf16Le(u"; Notepad\r\n[Defaults]\r\nX=5\r\nChallenge=otp-md5 499 k\u00eb1234\r\nZ=") +
                          loneSurrogate + Utf16Le(u"\r\n"));
    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()), 5);
    EXPECT_EQ(ReadString(m_path, "Challenge"),
              "otp-md5 499 k\xC3\xAB"
              "1234");

    ASSERT_TRUE(WriteKey(m_path, "Algorithm", "MD4 \xE2\x82\xAC \xF0\x9D\x84\x9E"));
    const std::string expected =
        Utf16Mark + Utf16Le(InLineEnds(u"; Notepad\n[Defaults]\nX=5\nChallenge=otp-md5 499 k\u00eb1234\nZ=")) +
        loneSurrogate + Utf16Le(InLineEnds(u"\nAlgorithm=MD4 \u20ac \U0001D11E\n"));
    EXPECT_TRUE(ReadText(m_path) == expected);
    EXPECT_EQ(ReadString(m_path, "Algorithm"), "MD4 \xE2\x82\xAC \xF0\x9D\x84\x9E");

    EXPECT_FALSE(WriteKey(m_path, "Y", "\xFF\xFE"));
    EXPECT_TRUE(ReadText(m_path) == expected) << "the file is as it was";
}

TEST_F(ProfileFile, Utf8ByteOrderMarkIsKept) {
    WriteText(m_path, "\xEF\xBB\xBF[Defaults]\r\nX=5\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()), 5);
    ASSERT_TRUE(WriteKey(m_path, "Y", "6"));
    EXPECT_EQ(ReadText(m_path), InLineEnds("\xEF\xBB\xBF[Defaults]\nX=5\nY=6\n"));
}

TEST_F(ProfileFile, DirectoryInPlaceOfTheFileGivesDefaultsAndFailsWrites) {
    ASSERT_TRUE(std::filesystem::create_directory(m_path));
    EXPECT_EQ(GetPrivateProfileIntA("Defaults", "X", 20, m_path.c_str()), 20);
    EXPECT_EQ(ReadString(m_path, "Challenge"), "default");
    EXPECT_FALSE(WriteKey(m_path, "X", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(m_path));
}

TEST_F(ProfileFile, WriteIntoMissingDirectoryFails) {
    const std::string path = m_directory / "missing/zorvan.ini";
    EXPECT_FALSE(WriteKey(path, "X", "1"));
    EXPECT_FALSE(std::filesystem::exists(m_directory / "missing"));
}

// A writer waits a while for a lock another copy holds, then gives up: the
// write fails and the file stays as it was, and a lock let go meanwhile lets
// the write through.
TEST_F(ProfileFile, WriterWaitsForTheLockAWhileOnly) {
    WriteText(m_path, "[Defaults]\nX=1\n");
    {
        const LockHolder holder(m_path + ".lock");
        ASSERT_TRUE(holder.Held());
        EXPECT_EQ(FinishWithin(10, [&] { return WriteKey(m_path, "X", "2"); }), Finish::Failed);
        EXPECT_EQ(ReadText(m_path), "[Defaults]\nX=1\n");
    }
    const LockHolder briefHolder(m_path + ".lock", std::chrono::milliseconds(300));
    ASSERT_TRUE(briefHolder.Held());
    EXPECT_EQ(FinishWithin(10, [&] { return WriteKey(m_path, "X", "3"); }), Finish::Succeeded);
    EXPECT_EQ(ReadText(m_path), InLineEnds("[Defaults]\nX=3\n"));
}

// The writes of one user action share one wait for a lock another copy
// holds: once it has run out, each later write fails at once, as long as
// the lock is held; one let go lets the next write through.
TEST_F(ProfileFile, WritesSharingAWaitWaitOnceInAll) {
    WriteText(m_path, "[Defaults]\nX=1\n");
    auto holder = std::make_unique<LockHolder>(m_path + ".lock");
    ASSERT_TRUE(holder->Held());
    zorvan::LockWait wait;
    const auto write = [&](const char* key) {
        return zorvan::WriteProfileString("Defaults", key, "2", m_path.c_str(), wait);
    };
    EXPECT_FALSE(write("X"));
    EXPECT_TRUE(wait.RanOut());
    const auto afterWait = std::chrono::steady_clock::now();
    EXPECT_FALSE(write("Y"));
    EXPECT_FALSE(write("AutoCopy"));
    // Far below the wait the first write made: these made none.
    EXPECT_LT(std::chrono::steady_clock::now() - afterWait, zorvan::LockWait::Longest / 2);
    holder.reset();
    EXPECT_TRUE(write("Y"));
    EXPECT_EQ(ReadText(m_path), InLineEnds("[Defaults]\nX=1\nY=2\n"));
}

}  // namespace
}  // namespace zorvan::testing
