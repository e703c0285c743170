#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace zorvan::cli {

// How far a long computation is, for a person at a terminal: a line on
// standard error that appears once the computation has taken a second, is
// rewritten as it goes on, and is erased before the first result is
// printed. Nothing at all where standard error is no terminal.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine() { Erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `done` of `total` steps, as a percentage.
    void Show(std::uint64_t done, std::uint64_t total);
    // Erases the line, and shows no more.
    void Erase();

private:
    bool m_showing;  // at a terminal, until erased
    std::chrono::steady_clock::time_point m_start;
    int m_percent = -1;        // the percentage on the line; -1 while none is
    std::size_t m_length = 0;  // of the text on the line
};

}  // namespace zorvan::cli
