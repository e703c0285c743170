#include "cli/pass_phrase_reader.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/allocation_watch.h"

namespace zorvan::cli {
namespace {

// A long pass phrase makes the text grow several times, and a refused one is
// dropped part way; no buffer left behind, nor the last one, may be released
// still holding pass phrase bytes.
TEST(PassPhraseReader, WipesEveryBufferThatHeldThePassPhrase) {
    const struct {
        std::string input;
        PassPhraseStatus status;
        std::size_t size;
    } cases[] = {
        {std::string(10000, 's') + "\nthe next line\n", PassPhraseStatus::Read, 10000},
        {std::string(10000, 's') + std::string(1, '\0') + "\n", PassPhraseStatus::HoldsNul, 0},
        {std::string(LongestPassPhrase + 2, 's'), PassPhraseStatus::TooLong, 0},
    };
    for (const auto& [input, status, size] : cases) {
        SCOPED_TRACE(input.size());
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
        ASSERT_EQ(std::fflush(file), 0);
        std::rewind(file);

        PassPhraseOutcome outcome;
        std::size_t sizeRead = 0;
        int allocations = 0;
        bool releasedOnlyClearedBlocks = false;
        {
            testing::AllocationWatch watch;
            {
                SecretBuffer text;
                outcome = ReadPassPhrase(fileno(file), text);
                sizeRead = text.Size();
            }
            allocations = watch.Allocations();
            releasedOnlyClearedBlocks = watch.ReleasedOnlyClearedBlocks();
        }
        std::fclose(file);

        EXPECT_EQ(outcome.status, status);
        EXPECT_EQ(sizeRead, size);
        EXPECT_GT(allocations, 1);
        EXPECT_TRUE(releasedOnlyClearedBlocks);
    }
}

}  // namespace
}  // namespace zorvan::cli
