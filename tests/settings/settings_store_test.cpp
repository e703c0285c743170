#include "settings/settings_store.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/file_text.h"
#include "tests/support/line_ends.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_directory.h"

namespace zorvan {

namespace {

namespace settings = settings;
using testing::InLineEnds;
using testing::LockHolder;
using testing::ReadText;
using testing::WriteText;

class SettingsStoreTest : public ::testing::Test {
protected:
    testing::TempDirectory m_directory;
    SettingsStore m_store{"zorvan.ini", m_directory.Path()};
    std::string m_path = m_directory / "zorvan.ini";
};

TEST_F(SettingsStoreTest, MissingFileSectionOrKeyGivesTheDefaults) {
    const char* files[] = {nullptr, "[Other]\nX=1\nAlgorithm=MD4\n", "[Defaults]\nY=1\n"};
    for (const char* text : files) {
        if (text != nullptr) {
            WriteText(m_path, text);
        }
        EXPECT_EQ(m_store.Read(settings::X), 20);
        EXPECT_EQ(m_store.Read(settings::AutoPaste), 1);
        EXPECT_EQ(m_store.Read(settings::Algorithm), "MD5");
        EXPECT_EQ(m_store.Read(settings::Challenge), "");
    }
}

TEST_F(SettingsStoreTest, PresentEmptyValueIsEmptyTextNotTheDefault) {
    WriteText(m_path, "[Defaults]\nAlgorithm=\n");
    EXPECT_EQ(m_store.Read(settings::Algorithm), "");
}

TEST_F(SettingsStoreTest, IntegersAreWrittenAsDecimalTextAndReadBackUnchanged) {
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {{-8, "-8"}, {0, "0"}, {20, "20"}, {5, "5"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(m_store.Write(settings::X, c.value));
        EXPECT_EQ(ReadText(m_path), InLineEnds(std::string("[Defaults]\nX=") + c.text + "\n"));
        EXPECT_EQ(m_store.Read(settings::X), c.value);
    }
}

TEST_F(SettingsStoreTest, ChallengeReadsBackByteForByte) {
    const std::string challenges[] = {
        "otp-md5 499 ke1234",     "OTP-MD4  12  Seed  and more words",
        "\"otp-md5 499 ke1234\"", "otp-md5 499 ke1234 ; [Defaults] = x",
        "s\xe9quence \xff",       std::string(259, 'c'),
    };
    for (const std::string& challenge : challenges) {
        ASSERT_TRUE(m_store.Write(settings::Challenge, challenge.c_str()));
        EXPECT_EQ(m_store.Read(settings::Challenge), challenge);
    }
}

TEST_F(SettingsStoreTest, LongValueReadsBackAsItsFirst259Bytes) {
    std::string challenge = "otp-md5 499 ";
    while (challenge.size() < 300) {
        challenge.push_back(static_cast<char>('a' + challenge.size() % 26));
    }
    ASSERT_TRUE(m_store.Write(settings::Challenge, challenge.c_str()));
    EXPECT_EQ(m_store.Read(settings::Challenge), challenge.substr(0, 259));
}

TEST_F(SettingsStoreTest, ValueWithALineEndIsRefusedAndForgesNothing) {
    ASSERT_TRUE(m_store.Write(settings::Challenge, "otp-md5 499 ke1234"));
    EXPECT_FALSE(m_store.Write(settings::Challenge, "x\nAutoPaste=0"));
    EXPECT_EQ(m_store.Read(settings::AutoPaste), 1);
    EXPECT_EQ(m_store.Read(settings::Challenge), "otp-md5 499 ke1234");
}

TEST_F(SettingsStoreTest, WritesKeepWhatOthersPutInTheFile) {
    const std::string foreign =
        "; written by hand\r\n"
        "[Other]\r\n"
        "Challenge=not ours\r\n"
        "\r\n"
        "[ defaults ]\r\n"
        "  autopaste = 5 \r\n"
        "Extra=kept\r\n"
        "[Defaults]\r\n"
        "X=999\r\n";
    WriteText(m_path, foreign);
    EXPECT_EQ(m_store.Read(settings::AutoPaste), 5);
    EXPECT_EQ(m_store.Read(settings::X), 20) << "a later duplicate section does not count";

    // What the options window's Save and the calculator window write.
    for (const settings::IntegerKey* key :
         {&settings::AutoCopy, &settings::AutoPaste, &settings::AutoDecrement, &settings::AutoClear}) {
        ASSERT_TRUE(m_store.Write(*key, 0));
    }
    ASSERT_TRUE(m_store.Write(settings::Algorithm, "MD4"));
    ASSERT_TRUE(m_store.Write(settings::Challenge, "otp-md5 498 ke1234"));
    ASSERT_TRUE(m_store.Write(settings::X, -8));
    ASSERT_TRUE(m_store.Write(settings::Y, 30));

    EXPECT_EQ(ReadText(m_path), InLineEnds("; written by hand\n"
                                           "[Other]\n"
                                           "Challenge=not ours\n"
                                           "\n"
                                           "[ defaults ]\n"
                                           "autopaste=0\n"
                                           "Extra=kept\n"
                                           "AutoCopy=0\n"
                                           "AutoDecrement=0\n"
                                           "AutoClear=0\n"
                                           "Algorithm=MD4\n"
                                           "Challenge=otp-md5 498 ke1234\n"
                                           "X=-8\n"
                                           "Y=30\n"
                                           "[Defaults]\n"
                                           "X=999\n"));
}

// A user action's writes fail at once after its wait for a held lock ran
// out, an action opened inside it included; the next action waits afresh,
// and gets a lock let go within its wait.
TEST_F(SettingsStoreTest, EachUserActionWaitsForTheLockOnce) {
    std::optional<LockHolder> holder(std::in_place, m_path + ".lock");
    ASSERT_TRUE(holder->Held());
    {
        const UserAction save;
        EXPECT_FALSE(m_store.Write(settings::AutoCopy, 1));
        holder.emplace(m_path + ".lock", std::chrono::milliseconds(300));
        ASSERT_TRUE(holder->Held());
        const UserAction inner;
        EXPECT_FALSE(m_store.Write(settings::AutoPaste, 1));
    }
    EXPECT_FALSE(std::filesystem::exists(m_path));
    const UserAction next;
    EXPECT_TRUE(m_store.Write(settings::AutoPaste, 1));
    EXPECT_EQ(ReadText(m_path), InLineEnds("[Defaults]\nAutoPaste=1\n"));
}

TEST_F(SettingsStoreTest, RenamedExecutableFindsNoSettingsAndStartsItsOwnFile) {
    ASSERT_TRUE(m_store.Write(settings::AutoPaste, 0));
    ASSERT_TRUE(m_store.Write(settings::Algorithm, "MD4"));

    const SettingsStore renamed("zorvan-work.ini", m_directory.Path());
    EXPECT_EQ(renamed.Read(settings::AutoPaste), 1);
    EXPECT_EQ(renamed.Read(settings::Algorithm), "MD5");
    ASSERT_TRUE(renamed.Write(settings::X, 100));
    EXPECT_EQ(ReadText(m_directory / "zorvan-work.ini"), InLineEnds("[Defaults]\nX=100\n"));

    const SettingsStore sameName("zorvan.ini", m_directory.Path() + "/");
    EXPECT_EQ(sameName.Read(settings::AutoPaste), 0) << "nothing is cached: each call reads the file";
}

}  // namespace

}  // namespace zorvan
