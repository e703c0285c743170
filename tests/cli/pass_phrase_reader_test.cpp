#include "cli/pass_phrase_reader.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/allocation_watch.h"

namespace zorvan::cli {
namespace {

// A long pass phrase makes the text grow several times; no buffer it left
// behind, nor the last one, may be released still holding pass phrase bytes.
TEST(PassPhraseReader, WipesEveryBufferThatHeldThePassPhrase) {
    const std::string passPhrase(1000, 's');
    const std::string input = passPhrase + "\nthe next line\n";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fds[1]);

    bool read = false;
    bool readWhole = false;
    int allocations = 0;
    bool releasedOnlyClearedBlocks = false;
    {
        testing::AllocationWatch watch;
        {
            SecretBuffer text;
            read = ReadPassPhrase(fds[0], text);
            readWhole = text.Size() == passPhrase.size() && std::strcmp(text.Text(), passPhrase.c_str()) == 0;
        }
        allocations = watch.Allocations();
        releasedOnlyClearedBlocks = watch.ReleasedOnlyClearedBlocks();
    }
    close(fds[0]);

    EXPECT_TRUE(read);
    EXPECT_TRUE(readWhole);
    EXPECT_GT(allocations, 1);
    EXPECT_TRUE(releasedOnlyClearedBlocks);
}

}  // namespace
}  // namespace zorvan::cli
