#pragma once

#include <cstddef>

namespace zorvan::cli {

// The standard streams as zorvan-cli uses them, the same on every system.

// What one read gave: `size` bytes; or the end of the input (size 0, error
// 0); or a failure (error, an errno value).
struct ReadResult {
    std::size_t size = 0;
    int error = 0;
};

// Reads up to `size` bytes from `fd` as they are: on Windows too a Ctrl+Z
// byte is a byte like any other and CR LF stays two bytes. A read that a
// signal interrupts is made again.
ReadResult ReadBytes(int fd, char* buffer, std::size_t size);

// Whether `fd` is a terminal someone types at: on Linux a terminal, on
// Windows a console, which the NUL device and other character devices are
// not.
bool IsTerminal(int fd);

// Standard output and standard error take bytes as they are: on Windows,
// not a CR before every line end, which scripts reading the output would
// see inside the line. Called first thing in main.
void UseBinaryStreams();

}  // namespace zorvan::cli
