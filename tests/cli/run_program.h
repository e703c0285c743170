#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan::cli::test {

struct ProgramResult {
    int exitCode = -1;  // the exit status, or on Linux 128 + the signal that ended the program
    std::string out;
    std::string err;
    long peakResidentKilobytes = 0;  // the program's peak resident set size (on Windows, working set)
};

// Receives what the program writes to standard output, piece by piece.
using OutputSink = std::function<void(std::string_view piece)>;

// Runs `program` with `arguments`, `input` on a pipe as its standard input,
// and collects what it writes to standard output and standard error. With a
// `sink`, standard output goes there instead of into the result.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, const OutputSink& sink = {});

// The same for the zorvan-cli of this build.
ProgramResult RunCli(const std::vector<std::string>& arguments, const std::string& input, const OutputSink& sink = {});

// Where the zorvan-cli of this build is.
extern const std::string CliPath;

}  // namespace zorvan::cli::test
