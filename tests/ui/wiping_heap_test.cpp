// The calculator's heap, linked into this program as into the calculator:
// every block it releases is wiped, and what the C library checks on a
// release it still checks.

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorvan {

namespace {

// Blocks are reached through this, so that the compiler neither drops an
// allocation nor warns of the use after release each test makes on purpose.
unsigned char* volatile reached;

// A block of `size` bytes filled with a mark, released, and its bytes after
// the first 16 read back at once: the C library keeps its own two words of a
// free block there, and nothing else may remain. A block allocated after it
// keeps it from joining the free space at the heap's end, which the C
// library may hand back to the system.
std::size_t MarkedBytesLeftAfterRelease(std::size_t size) {
    constexpr unsigned char Mark = 0xA5;
    reached = static_cast<unsigned char*>(std::malloc(size));
    std::memset(reached, Mark, size);
    void* after = std::malloc(16);
    std::free(reached);
    std::size_t left = 0;
    for (std::size_t i = 16; i < size; ++i) {
        left += reached[i] == Mark;
    }
    std::free(after);
    return left;
}

TEST(WipingHeap, WipesEveryBlockItReleases) {
    // Sizes the C library caches per thread, and sizes it keeps in its bins;
    // a block of 128 KiB and more is mapped on its own, and gone once released.
    for (const std::size_t size : {24u, 40u, 1000u, 5000u, 100000u}) {
        EXPECT_EQ(MarkedBytesLeftAfterRelease(size), 0u) << size << " bytes";
    }
}

TEST(WipingHeap, WipesTheBlockItLeavesWhenABlockGrows) {
    constexpr std::size_t Size = 200;
    auto* block = static_cast<unsigned char*>(std::malloc(Size));
    std::memset(block, 0xA5, Size);
    reached = block;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, 20000));
    ASSERT_NE(grown, nullptr);
    ASSERT_NE(grown, reached);
    std::size_t left = 0;
    for (std::size_t i = 16; i < Size; ++i) {
        left += reached[i] == 0xA5;
    }
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(grown[Size - 1], 0xA5);
    std::free(grown);
}

// Each case runs in a child of its own, whose heap it leaves broken.
class WipingHeapDeathTest : public testing::Test {
protected:
    // The C library reports on standard error, not on the terminal.
    void SetUp() override { setenv("LIBC_FATAL_STDERR_", "1", 1); }
};

TEST_F(WipingHeapDeathTest, ADoubleReleaseAbortsAsTheCLibraryReportsIt) {
    EXPECT_DEATH(
        {
            reached = static_cast<unsigned char*>(std::malloc(40));
            std::free(reached);
            std::free(reached);
        },
        "free\\(\\): double free detected in tcache 2");
}

// A block made up inside another one, with a size that reaches past it.
// The C library takes such a block into its cache as it is, writing its two
// words; were its cache for the size full, it would report the block and
// abort. Either way nothing else is written, in the block or after it.
constexpr std::size_t OuterSize = 256;
constexpr unsigned char OuterMark = 0xA5;
unsigned char* outer;

void ReportWhatChanged() {
    std::size_t changed = 0;
    for (std::size_t i = 48; i < OuterSize; ++i) {
        changed += outer[i] != OuterMark;
    }
    std::fprintf(stderr, "%zu bytes changed\n", changed);
    std::_Exit(0);
}

TEST_F(WipingHeapDeathTest, AMadeUpBlockIsNotWrittenThrough) {
    EXPECT_EXIT(
        {
            outer = static_cast<unsigned char*>(std::malloc(OuterSize));
            std::memset(outer, OuterMark, OuterSize);
            // A block header at outer + 16: its size, 0x90, with the bit
            // that says the block before it is in use.
            const std::size_t header = 0x90 | 1;
            std::memcpy(outer + 24, &header, sizeof header);
            std::signal(SIGABRT, [](int) { ReportWhatChanged(); });
            reached = outer + 32;
            std::free(reached);
            ReportWhatChanged();
        },
        testing::ExitedWithCode(0), "^0 bytes changed");
}

}  // namespace

}  // namespace zorvan
