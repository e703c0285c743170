// zorvan-cli's standard streams on Linux: files that fail to be read or
// written.
#include <gtest/gtest.h>

#include "tests/cli/run_program.h"

namespace zorvan::cli::test {
namespace {

TEST(CliProgram, ReportsInputAndOutputThatFailWithTheReason) {
    // A directory cannot be read as the pass phrase; /dev/full takes no output.
    const ProgramResult unreadable = RunProgram("/bin/sh", {"-c", "exec \"$0\" 99 ab12 </", CliPath}, "");
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err, "zorvan-cli: Cannot read the pass phrase: Is a directory.\n");
    EXPECT_EQ(unreadable.out, "");

    const ProgramResult unwritable = RunProgram("/bin/sh", {"-c", "exec \"$0\" 99 ab12 >/dev/full", CliPath}, "pass\n");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err, "zorvan-cli: Cannot write the output: No space left on device.\n");
}

}  // namespace
}  // namespace zorvan::cli::test
