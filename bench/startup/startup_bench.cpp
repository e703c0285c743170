// The calculator's start-up against the plainest Qt dialog of its shape, both
// built here with the same flags, started in turns in random order on a
// private X server with a window manager:
//
// - StartUp: from the spawn to the window's mapping, and the CPU time the
//   process has spent by then (all its threads);
// - FirstActivation: from the mapping to the end of the activation that
//   follows it, in which each pastes the clipboard's challenge; it ends when
//   the program answers a ping sent as it takes the clipboard's text.
//
// Each line gives the medians of the runs and their ratio to the dialog's
// (x_dialog_wall, x_dialog_cpu). CPU time varies less than wall time on a
// busy machine.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "private_display.h"
#include "window_watch.h"

using namespace zorvan::bench;

namespace {

constexpr int RunsPerProgram = 30;
constexpr const char* Challenge = "otp-md5 499 ke1234";

using Milliseconds = std::chrono::duration<double, std::milli>;

struct Program {
    const char* name;
    const char* path;
    std::vector<double> startWall, startCpu, activationWall, activationCpu;  // in ms
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One start of the program, ended once its first activation is over.
void TimeStart(Program& program, const std::vector<std::string>& environment, WindowWatch& watch) {
    const auto spawned = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(program.path, {}, environment, Output::Shown);
    clockid_t cpuClock{};
    StartStamps stamps{};
    try {
        if (clock_getcpuclockid(pid, &cpuClock) != 0) {
            throw std::runtime_error("cannot read the CPU time of " + std::string(program.path));
        }
        stamps = watch.Watch(pid, cpuClock, std::chrono::seconds(20));
    } catch (const std::exception& error) {
        End(pid);
        throw std::runtime_error(std::string(program.name) + ": " + error.what());
    }
    End(pid);
    program.startWall.push_back(Milliseconds(stamps.mapped.wall - spawned).count());
    program.startCpu.push_back(Milliseconds(stamps.mapped.cpu).count());
    program.activationWall.push_back(Milliseconds(stamps.activated.wall - stamps.mapped.wall).count());
    program.activationCpu.push_back(Milliseconds(stamps.activated.cpu - stamps.mapped.cpu).count());
}

void PrintLine(const char* moment, const Program& program, double wall, double cpu, double dialogWall,
               double dialogCpu) {
    std::printf("%-27s %9.2f ms %9.2f ms %14.3f %13.3f\n", (std::string(moment) + "/" + program.name).c_str(), wall,
                cpu, wall / dialogWall, cpu / dialogCpu);
}

}  // namespace

int main() try {
    PrivateDisplay display;
    WindowWatch watch(display.Name(), Challenge);
    const std::vector<std::string> environment = display.ProgramEnvironment({"DISPLAY=" + display.Name()});

    Program programs[] = {{"QtDialog", ZORVAN_QT_DIALOG, {}, {}, {}, {}},
                          {"Calculator", ZORVAN_CALCULATOR, {}, {}, {}, {}}};
    // A first start of each brings the libraries into the page cache.
    for (Program& program : programs) {
        TimeStart(program, environment, watch);
        program = Program{program.name, program.path, {}, {}, {}, {}};
    }
    std::mt19937 random{std::random_device{}()};
    std::vector<Program*> order{&programs[0], &programs[1]};
    for (int run = 0; run < RunsPerProgram; ++run) {
        std::shuffle(order.begin(), order.end(), random);
        for (Program* program : order) {
            TimeStart(*program, environment, watch);
        }
    }

    std::printf("Start-up on a private X server with openbox: %d runs of each program, interleaved; medians\n",
                RunsPerProgram);
    const std::string rule(84, '-');
    std::printf("%s\n%-27s %12s %12s %14s %13s\n%s\n", rule.c_str(), "Benchmark", "Wall", "CPU", "x_dialog_wall",
                "x_dialog_cpu", rule.c_str());
    const Program& dialog = programs[0];
    for (const Program& program : programs) {
        PrintLine("StartUp", program, Median(program.startWall), Median(program.startCpu), Median(dialog.startWall),
                  Median(dialog.startCpu));
    }
    for (const Program& program : programs) {
        PrintLine("FirstActivation", program, Median(program.activationWall), Median(program.activationCpu),
                  Median(dialog.activationWall), Median(dialog.activationCpu));
    }
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "zorvan_startup_bench: %s\n", error.what());
    return 1;
}
