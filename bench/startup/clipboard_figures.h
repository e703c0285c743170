#pragma once

#include <sys/types.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zorvan::bench {

// What the clipboard benchmarks share: their command line, the texts of
// their cases, a case, the activations that measure it, and the table they
// print.

// The challenge the cases offer, plain or among hostile bytes.
inline constexpr const char* Challenge = "otp-md5 499 ke1234";

// The challenge among bytes that are no UTF-8: a byte order mark, an
// overlong NUL, a lone surrogate and a five-byte form.
std::string InvalidUtf8Challenge();
// The challenge between 4 MiB of spaces on either side.
std::string ChallengeInSpaces();
// The challenge with NULs and control characters, escapes among them.
std::string ChallengeWithControls();

// The command line: [PART-OF-A-CASE-NAME [ACTIVATIONS]], by default every
// case and 100 activations, 2 at the least.
struct BenchArguments {
    std::string only;  // empty: every case
    int activations = 100;
};
BenchArguments ReadArguments(int argc, char** argv);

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

// How a benchmark takes the calculator's activation away, gives the
// clipboard new contents, and activates the calculator again, giving the
// time until it has settled, in milliseconds.
template <typename Offer>
struct ActivationSteps {
    std::function<void()> deactivate;
    std::function<void(const Offer&)> serve;
    std::function<double()> activateAndSettle;
};

// Activates `calculator` `activations` times, the clipboard changed before
// each as the case says, and takes the times and the resident memory after
// the first and the last activation into `measured`.
template <typename Offer>
void MeasureActivations(const ClipboardCase<Offer>& c, int activations, pid_t calculator,
                        const ActivationSteps<Offer>& steps, Measured& measured) {
    std::vector<double> times;
    for (int index = 0; index < activations; ++index) {
        steps.deactivate();
        for (int change = 0; change < c.changesPerActivation; ++change) {
            steps.serve(c.offer(index * c.changesPerActivation + change));
        }
        times.push_back(steps.activateAndSettle());
        if (index == 0) {
            measured.firstKilobytes = ResidentKilobytes(calculator);
        }
    }
    measured.lastKilobytes = ResidentKilobytes(calculator);
    TakeTimes(measured, times);
}

// The table's head, and a case's line, the case's name in a column of
// `nameWidth`.
void PrintHead(int nameWidth);
void PrintLine(const std::string& name, const Measured& measured, int nameWidth);

// The table: the head, and the line of each case whose name holds `only`,
// as `measure` measures it.
template <typename Offer>
void PrintCases(std::span<const ClipboardCase<Offer>> cases, const std::string& only, int nameWidth,
                const std::function<Measured(const ClipboardCase<Offer>&)>& measure) {
    PrintHead(nameWidth);
    for (const ClipboardCase<Offer>& c : cases) {
        if (!only.empty() && std::string(c.name).find(only) == std::string::npos) {
            continue;
        }
        PrintLine(c.name, measure(c), nameWidth);
    }
}

}  // namespace zorvan::bench
