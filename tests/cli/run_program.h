#pragma once

#include <string>
#include <vector>

namespace zorvan::cli::test {

struct ProgramResult {
    int exitCode = -1;  // the exit status, or 128 + the signal that ended the program
    std::string out;
    std::string err;
};

// Runs `program` with `arguments`, `input` on a pipe as its standard input,
// and collects what it writes to standard output and standard error.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input);

// The same for the zorvan-cli of this build.
ProgramResult RunCli(const std::vector<std::string>& arguments, const std::string& input);

inline const std::string CliPath = ZORVAN_CLI_PATH;

}  // namespace zorvan::cli::test
