#include "base/secret_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "tests/support/allocation_watch.h"

namespace zorvan {
namespace {

using testing::AllocationWatch;

TEST(SecretBuffer, WipesEveryBlockItReleases) {
    const std::string secret(1000, 's');
    AllocationWatch watch;
    {
        SecretBuffer grown;
        for (const char c : secret) {
            ASSERT_TRUE(grown.Append(c));
        }
        EXPECT_EQ(grown.Size(), secret.size());

        SecretBuffer moved(std::move(grown));
        EXPECT_EQ(grown.Size(), 0u);
        EXPECT_STREQ(grown.Text(), "");
        SecretBuffer assigned;
        ASSERT_TRUE(assigned.Append("old text", 8));
        assigned = std::move(moved);
        EXPECT_EQ(assigned.Size(), secret.size());
        EXPECT_EQ(std::memcmp(assigned.Text(), secret.data(), secret.size()), 0);
    }
    EXPECT_GT(watch.Allocations(), 3);  // it grew, so blocks were replaced
    EXPECT_TRUE(watch.ReleasedOnlyClearedBlocks());
}

TEST(SecretBuffer, ReservedRoomTakesTheAppendsInOneAllocation) {
    AllocationWatch watch;
    {
        SecretBuffer joined;
        ASSERT_TRUE(joined.Reserve(10));
        ASSERT_TRUE(joined.Append("seed", 4));
        ASSERT_TRUE(joined.Append("phrase", 6));
        EXPECT_STREQ(joined.Text(), "seedphrase");
    }
    EXPECT_EQ(watch.Allocations(), 1);
    EXPECT_TRUE(watch.ReleasedOnlyClearedBlocks());
}

TEST(SecretBuffer, KeepsItsTextWhenMemoryRunsOut) {
    const std::string large(5000, 'x');
    SecretBuffer text;
    ASSERT_TRUE(text.Append("abc", 3));
    AllocationWatch watch;
    watch.FailAllocation(0);
    EXPECT_FALSE(text.Reserve(1000));
    EXPECT_STREQ(text.Text(), "abc");
    watch.FailAllocation(0);
    EXPECT_FALSE(text.Append(large.data(), large.size()));
    EXPECT_STREQ(text.Text(), "abc");
    EXPECT_FALSE(text.Append("x", static_cast<std::size_t>(-1)));  // a size that cannot be had
    EXPECT_EQ(text.Size(), 3u);
}

TEST(SecretBuffer, RemoveLastAndClear) {
    SecretBuffer line;
    ASSERT_TRUE(line.Append("pass\r", 5));
    EXPECT_TRUE(line.EndsWith('\r'));
    line.RemoveLast();
    EXPECT_STREQ(line.Text(), "pass");
    line.Clear();
    EXPECT_TRUE(line.Empty());
    line.RemoveLast();  // nothing to remove
    EXPECT_STREQ(line.Text(), "");
}

// Bytes go in and out anywhere in the text, and what the text leaves behind
// in its block is wiped.
TEST(SecretBuffer, InsertAndEraseWithinTheText) {
    SecretBuffer text;
    ASSERT_TRUE(text.Append("pass", 4));
    ASSERT_TRUE(text.Insert(0, ">", 1));
    ASSERT_TRUE(text.Insert(3, "--", 2));
    ASSERT_TRUE(text.Insert(text.Size(), "!", 1));
    EXPECT_STREQ(text.Text(), ">pa--ss!");
    text.Erase(2, 3);
    EXPECT_STREQ(text.Text(), ">pss!");
    EXPECT_EQ(std::memcmp(text.Text() + 5, "\0\0\0\0", 4), 0);  // the old tail, wiped
    text.Erase(0, 5);
    EXPECT_TRUE(text.Empty());
    EXPECT_STREQ(text.Text(), "");
}

// A conversion writes into the zeros Resize adds, in a block reserved for
// them; shrinking wipes what the text no longer reaches.
TEST(SecretBuffer, ResizeAddsZerosAndWipesWhatItTakesOff) {
    SecretBuffer text;
    ASSERT_TRUE(text.Append("ab", 2));
    ASSERT_TRUE(text.Resize(6));
    EXPECT_EQ(text.Size(), 6u);
    EXPECT_EQ(std::memcmp(text.Text(), "ab\0\0\0\0\0", 7), 0);  // the terminator too
    std::memcpy(text.Data() + 2, "cdef", 4);
    ASSERT_TRUE(text.Resize(3));
    EXPECT_STREQ(text.Text(), "abc");
    EXPECT_EQ(std::memcmp(text.Text() + 3, "\0\0\0", 3), 0);
}

}  // namespace
}  // namespace zorvan
