#include "clipboard_figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace zorvan::bench {

std::string InvalidUtf8Challenge() {
    return std::string("\xff\xfe ") + Challenge + " \xc0\x80 \xed\xa0\x80 \xf8\x88\x80\x80\x80";
}

std::string ChallengeInSpaces() {
    const std::string spaces(4 << 20, ' ');
    return spaces + Challenge + spaces;
}

std::string ChallengeWithControls() { return std::string("otp-md5\0 499\x01\x1b[2J\x7f ke1234\r\n\t\b", 29); }

BenchArguments ReadArguments(int argc, char** argv) {
    BenchArguments arguments;
    if (argc > 1) {
        arguments.only = argv[1];
    }
    if (argc > 2) {
        arguments.activations = std::max(2, std::atoi(argv[2]));
    }
    return arguments;
}

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return -1;
}

void TakeTimes(Measured& measured, const std::vector<double>& milliseconds) {
    if (milliseconds.empty()) {
        return;
    }
    measured.first = milliseconds.front();
    std::vector<double> others(milliseconds.begin() + 1, milliseconds.end());
    std::sort(others.begin(), others.end());
    measured.median = others.empty() ? 0 : others[others.size() / 2];
}

void PrintHead(int nameWidth) {
    const std::string rule(static_cast<std::size_t>(nameWidth) + 78, '-');
    std::printf("%s\n%-*s %12s %12s %12s %12s %12s %6s\n%s\n", rule.c_str(), nameWidth, "Clipboard", "First", "Median",
                "Longest ping", "RSS 1st", "RSS last", "Runs", rule.c_str());
}

void PrintLine(const std::string& name, const Measured& m, int nameWidth) {
    std::printf("%-*s %9.1f ms %9.1f ms %9.1f ms %9.1f MB %9.1f MB %6s\n", nameWidth, name.c_str(), m.first, m.median,
                m.longestPing, static_cast<double>(m.firstKilobytes) / 1024,
                static_cast<double>(m.lastKilobytes) / 1024, m.runs ? "yes" : "NO");
    std::fflush(stdout);
}

}  // namespace zorvan::bench
