// zorvan_minidump PID|TITLE FILE: writes a minidump of the process PID, or
// of the one whose top-level window has the title TITLE, with its whole
// memory (MiniDumpWithFullMemory) to FILE, as a crash reporter or an
// attacker with the user's rights would take one. Exits 0 when it is
// written, 1 when not, saying why.

#include <windows.h>

#include <dbghelp.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: zorvan_minidump PID|TITLE FILE\n", stderr);
        return 2;
    }
    wchar_t* end = nullptr;
    auto pid = static_cast<DWORD>(std::wcstoul(argv[1], &end, 10));
    if (*end != L'\0') {
        pid = 0;
        GetWindowThreadProcessId(FindWindowW(nullptr, argv[1]), &pid);
    }
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (process == nullptr) {
        std::fprintf(stderr, "zorvan_minidump: cannot open process %lu (error %lu)\n", pid, GetLastError());
        return 1;
    }
    const HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "zorvan_minidump: cannot create the dump file (error %lu)\n", GetLastError());
        return 1;
    }
    const auto type = static_cast<MINIDUMP_TYPE>(MiniDumpWithFullMemory | MiniDumpWithFullMemoryInfo);
    const BOOL written = MiniDumpWriteDump(process, pid, file, type, nullptr, nullptr, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    CloseHandle(process);
    if (!written) {
        std::fprintf(stderr, "zorvan_minidump: MiniDumpWriteDump failed (error %lu)\n", error);
        return 1;
    }
    return 0;
}
