#include "cli/echo_off_terminal.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/secure_wipe.h"

namespace zorvan::cli {
namespace {

// The control handler runs on a thread of its own, which the system starts
// for the event; it can reach nothing but these.
HANDLE g_console = INVALID_HANDLE_VALUE;
DWORD g_savedMode = 0;
// The first half of a character whose second half the next read brings.
wchar_t g_pendingHalf = 0;

// Drops what was typed and not yet read, which is part of a pass phrase,
// and gives the console back its mode. Returning FALSE lets the next handler,
// in the end the system's, end the process as it would have.
BOOL WINAPI RestoreOnEnd(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        FlushConsoleInputBuffer(g_console);
        SetConsoleMode(g_console, g_savedMode);
        break;
    default:
        break;
    }
    return FALSE;
}

// An errno value for a console call that failed, for the messages, which
// name the reason as on Linux.
int ErrnoOfLastError() { return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO; }

}  // namespace

EchoOffTerminal::EchoOffTerminal(int fd) {
    g_console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (g_console == INVALID_HANDLE_VALUE || !GetConsoleMode(g_console, &mode)) {
        m_error = ErrnoOfLastError();
        return;
    }
    g_savedMode = mode;
    // The handler first, so that no moment passes with echo off and no
    // handler to turn it on again.
    if (!SetConsoleCtrlHandler(RestoreOnEnd, TRUE)) {
        m_error = ErrnoOfLastError();
        return;
    }
    // Line input with echo off; Ctrl+C still reaches the handler. What was
    // typed ahead while echo was on is dropped.
    FlushConsoleInputBuffer(g_console);
    const DWORD echoOff = (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
    DWORD now = 0;
    m_active = SetConsoleMode(g_console, echoOff) && GetConsoleMode(g_console, &now) && (now & ENABLE_ECHO_INPUT) == 0;
    if (!m_active) {
        m_error = ErrnoOfLastError();
        SetConsoleMode(g_console, g_savedMode);
        SetConsoleCtrlHandler(RestoreOnEnd, FALSE);
    }
}

EchoOffTerminal::~EchoOffTerminal() {
    g_pendingHalf = 0;
    if (!m_active) {
        return;
    }
    SetConsoleMode(g_console, g_savedMode);
    SetConsoleCtrlHandler(RestoreOnEnd, FALSE);
}

void EchoOffTerminal::Prompt(const char* prompt) const {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), prompt, static_cast<DWORD>(std::strlen(prompt)), &written, nullptr);
}

// The console gives UTF-16, converted here to UTF-8. A character's two
// halves may come in two reads; the first half then waits for the second.
ReadResult EchoOffTerminal::Read(char* buffer, std::size_t size) {
    // UTF-8 takes at most 3 bytes for each UTF-16 unit.
    constexpr std::size_t MostUnits = 1024;
    wchar_t units[MostUnits];
    const std::size_t room = std::min(size / 3, MostUnits);
    std::size_t count = 0;
    if (g_pendingHalf != 0) {
        units[count++] = g_pendingHalf;
        g_pendingHalf = 0;
    }
    ReadResult result;
    DWORD got = 0;
    if (!ReadConsoleW(g_console, units + count, static_cast<DWORD>(room - count), &got, nullptr)) {
        result.error = ErrnoOfLastError();
    } else if (got > 0) {
        count += got;
        if (IS_HIGH_SURROGATE(units[count - 1]) && count > 1) {
            g_pendingHalf = units[--count];
        }
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(count), buffer,
                                              static_cast<int>(size), nullptr, nullptr);
        if (bytes <= 0) {
            result.error = EIO;
        } else {
            result.size = static_cast<std::size_t>(bytes);
        }
    }
    SecureWipe(units, sizeof units);
    return result;
}

}  // namespace zorvan::cli
