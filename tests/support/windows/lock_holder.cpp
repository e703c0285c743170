#include "tests/support/lock_holder.h"

#include <filesystem>
#include <string>

#include <windows.h>

namespace zorvan::testing {
namespace {

// zorvan_lock_holder.exe lies beside the test program.
std::wstring HolderProgram() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (std::filesystem::path(std::wstring(self, length)).parent_path() / L"zorvan_lock_holder.exe").wstring();
}

}  // namespace

struct LockHolder::Process {
    PROCESS_INFORMATION info{};
};

LockHolder::LockHolder(const std::string& lockPath, std::chrono::milliseconds hold)
    : m_process(std::make_unique<Process>()) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
        return;
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    const std::wstring program = HolderProgram();
    std::wstring commandLine =
        L"\"" + program + L"\" \"" + std::filesystem::path(lockPath).wstring() + L"\" " + std::to_wstring(hold.count());
    const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &m_process->info);
    ::CloseHandle(writeEnd);
    char held = 0;
    DWORD got = 0;
    m_held = started && ::ReadFile(readEnd, &held, 1, &got, nullptr) && got == 1 && held != 0;
    ::CloseHandle(readEnd);
}

LockHolder::~LockHolder() {
    if (m_process->info.hProcess != nullptr) {
        ::TerminateProcess(m_process->info.hProcess, 0);
        ::WaitForSingleObject(m_process->info.hProcess, INFINITE);
        ::CloseHandle(m_process->info.hProcess);
        ::CloseHandle(m_process->info.hThread);
    }
}

}  // namespace zorvan::testing
