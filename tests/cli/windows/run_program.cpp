#include "tests/cli/run_program.h"

// windows.h first: psapi.h needs its types.
#include <windows.h>

#include <psapi.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace zorvan::cli::test {
namespace {

// The refusal names the call and its error code.
void Check(bool succeeded, const char* what) {
    if (!succeeded) {
        throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
    }
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// One argument as the C runtime's parser takes it back: as it is where it
// holds no blank and no quote (as cmd.exe needs its redirections), else in
// quotes, with each quote and the backslashes before one escaped.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// A pipe whose one end the program inherits.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

Pipe MakePipe(bool programReads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Pipe pipe;
    Check(CreatePipe(&pipe.read, &pipe.write, &inherit, 0), "CreatePipe");
    // Only the program's end is inherited.
    SetHandleInformation(programReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

void Collect(HANDLE from, const OutputSink& sink) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        sink(std::string_view(buffer, got));
    }
    CloseHandle(from);
}

// This program's own folder, where the build puts zorvan-cli.exe too.
std::string OwnFolder() {
    wchar_t path[MAX_PATH];
    const DWORD size = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring wide(path, size);
    wide.erase(wide.find_last_of(L'\\') + 1);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string folder(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), folder.data(), bytes, nullptr, nullptr);
    return folder;
}

}  // namespace

// The arguments go as UTF-16, as a console passes what is typed there; the
// three standard streams are pipes, read and written on threads of their
// own, so that none can fill up and stall the program.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, const OutputSink& sink) {
    std::wstring commandLine = Quoted(Wide(program));
    for (const std::string& argument : arguments) {
        commandLine += L" " + Quoted(Wide(argument));
    }

    const Pipe in = MakePipe(true);
    const Pipe out = MakePipe(false);
    const Pipe err = MakePipe(false);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process{};
    Check(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process),
          "CreateProcessW");
    CloseHandle(process.hThread);
    CloseHandle(in.read);
    CloseHandle(out.write);
    CloseHandle(err.write);

    ProgramResult result;
    const OutputSink collectOut = [&](std::string_view piece) { result.out += piece; };
    const OutputSink collectErr = [&](std::string_view piece) { result.err += piece; };
    std::thread writer([&] {
        std::size_t written = 0;
        DWORD did = 0;
        while (written < input.size() &&
               WriteFile(in.write, input.data() + written, static_cast<DWORD>(input.size() - written), &did, nullptr)) {
            written += did;
        }
        CloseHandle(in.write);
    });
    std::thread errors([&] { Collect(err.read, collectErr); });
    Collect(out.read, sink ? sink : collectOut);
    errors.join();
    writer.join();

    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    result.exitCode = static_cast<int>(exitCode);
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
        result.peakResidentKilobytes = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    }
    CloseHandle(process.hProcess);
    return result;
}

ProgramResult RunCli(const std::vector<std::string>& arguments, const std::string& input, const OutputSink& sink) {
    return RunProgram(CliPath, arguments, input, sink);
}

const std::string CliPath = OwnFolder() + "zorvan-cli.exe";

}  // namespace zorvan::cli::test
