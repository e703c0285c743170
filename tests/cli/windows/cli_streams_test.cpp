// zorvan-cli's standard streams on Windows, given as cmd.exe gives them.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/run_program.h"

namespace zorvan::cli::test {
namespace {

// NUL is a character device, as a console is, but nobody types at it: its
// input is empty, and there is no echo to turn off.
TEST(CliStreams, TakesNulAsAnInputWithoutAByte) {
    const ProgramResult result = RunProgram("cmd.exe", {"/c", CliPath, "otp-md5", "99", "test", "<NUL"}, "");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "zorvan-cli: No pass phrase was given.\n");
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace zorvan::cli::test
