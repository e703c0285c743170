#include "cli/progress_line.h"

#include <unistd.h>

#include <cstdio>

#include "cli/standard_streams.h"

namespace zorvan::cli {

// A second is what a person waits without wondering whether anything is
// going on.
constexpr std::chrono::seconds QuietTime{1};

ProgressLine::ProgressLine() : m_showing(IsTerminal(STDERR_FILENO)), m_start(std::chrono::steady_clock::now()) {}

void ProgressLine::Show(std::uint64_t done, std::uint64_t total) {
    if (!m_showing || total == 0 || std::chrono::steady_clock::now() - m_start < QuietTime) {
        return;
    }
    const auto percent = static_cast<int>(done * 100 / total);
    if (percent == m_percent) {
        return;
    }
    m_percent = percent;
    // Back to the start of the line, over the shorter or equal text before.
    const int length = std::fprintf(stderr, "\rzorvan-cli: computing the response: %d %%", percent);
    m_length = length > 1 ? static_cast<std::size_t>(length - 1) : 0;
    std::fflush(stderr);
}

void ProgressLine::Erase() {
    if (m_percent >= 0) {
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(m_length), "");
        std::fflush(stderr);
    }
    m_showing = false;
    m_percent = -1;
}

}  // namespace zorvan::cli
