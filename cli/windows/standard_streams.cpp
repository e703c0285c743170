#include "cli/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

namespace zorvan::cli {

// From the system's handle, past the C runtime, whose text mode would end
// the input at a Ctrl+Z byte and take the CR out of each CR LF. A pipe
// whose writer has gone has ended.
ReadResult ReadBytes(int fd, char* buffer, std::size_t size) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        return {0, EBADF};
    }
    DWORD got = 0;
    const DWORD most = size < MAXDWORD ? static_cast<DWORD>(size) : MAXDWORD;
    if (ReadFile(handle, buffer, most, &got, nullptr)) {
        return {got, 0};
    }
    switch (GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_HANDLE_EOF:
        return {0, 0};
    case ERROR_ACCESS_DENIED:
        return {0, EACCES};
    default:
        return {0, EIO};
    }
}

// The C runtime's isatty is true for every character device, NUL and the
// serial ports too; only a console has a console mode.
bool IsTerminal(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void UseBinaryStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace zorvan::cli
