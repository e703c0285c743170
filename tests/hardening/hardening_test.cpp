// Both programs as another process of their own user finds them: no core
// file, no debugger, and no lazy binding.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/temp_directory.h"

namespace zorvan {

namespace {

constexpr const char* CalculatorPath = ZORVAN_CALCULATOR_PATH;
constexpr const char* CliPath = ZORVAN_CLI_PATH;

// What a watcher process learns about a program it started.
struct Exposure {
    bool ran = false;            // the program started and kept running
    bool coreLimitZero = false;  // soft and hard core size limits are 0
    bool nonDumpable = false;    // its /proc files went over to root
    int attachError = 0;         // errno of PTRACE_ATTACH; 0: the attach succeeded
};

bool CoreLimitIsZero(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream fields(line.substr(std::strlen("Max core file size")));
            std::string soft, hard;
            fields >> soft >> hard;
            return soft == "0" && hard == "0";
        }
    }
    return false;
}

// The kernel gives the files under a non-dumpable process's /proc entry to
// root (the entry itself keeps its owner).
bool OwnedByRoot(pid_t pid) {
    struct stat status{};
    return ::stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &status) == 0 && status.st_uid == 0;
}

// In the watcher: starts the program with a pipe that never delivers as its
// standard input and a core size limit as high as it may be, waits (at most
// 10 s) until the program has hardened itself, then tries to attach.
Exposure Watch(const std::vector<const char*>& argv, const std::string& configDirectory) {
    Exposure exposure;
    int input[2];
    if (::pipe(input) != 0) {
        return exposure;
    }
    const pid_t program = ::fork();
    if (program == 0) {
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        ::dup2(nothing, STDERR_FILENO);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
        ::execv(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(program, &status, WNOHANG) == 0) {
        exposure.coreLimitZero = CoreLimitIsZero(program);
        exposure.nonDumpable = OwnedByRoot(program);
        if ((exposure.coreLimitZero && exposure.nonDumpable) || std::chrono::steady_clock::now() > deadline) {
            exposure.ran = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (exposure.ran) {
        if (::ptrace(PTRACE_ATTACH, program, nullptr, nullptr) == 0) {
            ::waitpid(program, &status, 0);
            ::ptrace(PTRACE_DETACH, program, nullptr, nullptr);
        } else {
            exposure.attachError = errno;
        }
        ::kill(program, SIGKILL);
        ::waitpid(program, &status, 0);
    }
    return exposure;
}

// Runs the program as the child of a watcher process of the program's own
// user, the closest relative and the best placed of all to attach, and
// returns what the watcher could do. The user is the test's own, or uid
// 65534 when the test runs as root, who may attach to anything; that user
// runs a copy of the program, since the build may lie where only root may
// enter (a clone in a private temporary folder).
Exposure ExposureOf(std::vector<const char*> argv) {
    const testing::TempDirectory config;
    const testing::TempDirectory runnable;
    const std::string copy = runnable / std::filesystem::path(argv[0]).filename().string();
    if (::geteuid() == 0) {
        std::error_code failed;
        std::filesystem::copy_file(argv[0], copy, failed);
        if (failed || ::chmod(runnable.Path().c_str(), 0755) != 0 || ::chmod(copy.c_str(), 0755) != 0) {
            return {};
        }
        argv[0] = copy.c_str();
    }
    int report[2];
    if (::pipe(report) != 0) {
        return {};
    }
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        Exposure exposure;
        if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) {
            exposure = Watch(argv, config.Path());
        }
        ::_exit(::write(report[1], &exposure, sizeof exposure) == sizeof exposure ? 0 : 1);
    }
    ::close(report[1]);
    Exposure exposure;
    const bool reported = ::read(report[0], &exposure, sizeof exposure) == sizeof exposure;
    ::close(report[0]);
    ::waitpid(watcher, nullptr, 0);
    return reported ? exposure : Exposure{};
}

TEST(Hardening, NoCoreFileAndNoDebuggerForEitherProgram) {
    const struct {
        const char* name;
        std::vector<const char*> argv;
    } programs[] = {
        {"the calculator", {CalculatorPath, nullptr}},
        // Waits for the pass phrase, which never comes.
        {"zorvan-cli", {CliPath, "otp-md5 99 test", nullptr}},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        const Exposure exposure = ExposureOf(program.argv);
        if (!exposure.ran) {
            GTEST_SKIP() << program.name << " did not run as an unprivileged user";
        }
        EXPECT_TRUE(exposure.coreLimitZero) << "the core size limit stays above 0";
        EXPECT_TRUE(exposure.nonDumpable) << "the process stays dumpable";
        EXPECT_EQ(exposure.attachError, EPERM) << "a process of the same user can attach: " << exposure.attachError;
    }
}

// Whether the executable asks the loader to bind every symbol at start (the
// linker's -z now): DF_BIND_NOW in DT_FLAGS or DF_1_NOW in DT_FLAGS_1.
bool BindsEverySymbolAtStart(const std::string& path) {
    const std::string image = testing::ReadText(path);
    Elf64_Ehdr header{};
    if (image.size() < sizeof header) {
        return false;
    }
    std::memcpy(&header, image.data(), sizeof header);
    for (std::size_t index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        const std::size_t at = header.e_phoff + index * sizeof segment;
        if (at + sizeof segment > image.size()) {
            return false;
        }
        std::memcpy(&segment, image.data() + at, sizeof segment);
        if (segment.p_type != PT_DYNAMIC || segment.p_offset + segment.p_filesz > image.size()) {
            continue;
        }
        for (std::size_t entry = 0; entry + sizeof(Elf64_Dyn) <= segment.p_filesz; entry += sizeof(Elf64_Dyn)) {
            Elf64_Dyn dynamic{};
            std::memcpy(&dynamic, image.data() + segment.p_offset + entry, sizeof dynamic);
            if ((dynamic.d_tag == DT_FLAGS && (dynamic.d_un.d_val & DF_BIND_NOW) != 0) ||
                (dynamic.d_tag == DT_FLAGS_1 && (dynamic.d_un.d_val & DF_1_NOW) != 0)) {
                return true;
            }
        }
    }
    return false;
}

TEST(Hardening, BothProgramsBindEverySymbolAtStart) {
    EXPECT_TRUE(BindsEverySymbolAtStart(CalculatorPath)) << CalculatorPath;
    EXPECT_TRUE(BindsEverySymbolAtStart(CliPath)) << CliPath;
}

}  // namespace

}  // namespace zorvan
