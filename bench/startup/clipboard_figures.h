#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// What the clipboard benchmarks share: a case, what is measured of it, and
// the table they print.

// A kind of clipboard: the offer for its change `index`, and how many times
// the clipboard changes before each activation.
template <typename Offer>
struct ClipboardCase {
    const char* name;
    std::function<Offer(int index)> offer;
    int changesPerActivation;
};

struct Measured {
    double first = 0, median = 0, longestPing = 0;  // ms
    long firstKilobytes = 0, lastKilobytes = 0;     // resident after the first and the last activation
    bool runs = false;
};

// The process's resident memory, or -1 when it cannot be read.
long ResidentKilobytes(pid_t pid);

// The first activation's time, and the median of the others.
void TakeTimes(Measured& measured, const std::vector<double>& milliseconds);

// The table's head, and a case's line, the case's name in a column of
// `nameWidth`.
void PrintHead(int nameWidth);
void PrintLine(const std::string& name, const Measured& measured, int nameWidth);
