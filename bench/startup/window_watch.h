#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <time.h>

#include <chrono>
#include <string>

#include "tests/support/x_clipboard_owner.h"
#include "x_connection.h"

namespace zorvan::bench {

// A moment of a program's run: the time, and the CPU time it has spent.
struct Stamp {
    std::chrono::steady_clock::time_point wall;
    std::chrono::nanoseconds cpu;
};

struct StartStamps {
    Stamp mapped;     // its window is mapped
    Stamp activated;  // its first activation has pasted the clipboard's text
};

// What a program's start looks like from the X server: its window mapped,
// then, on the window's first activation, the program taking the clipboard's
// text and answering the ping sent once it has it. The watch owns the
// clipboard, with the text given, for as long as it lives.
class WindowWatch {
public:
    WindowWatch(const std::string& display, std::string clipboardText);
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Waits for the window of process `pid` to be mapped, and for its answer
    // to the ping that follows its taking the clipboard's text; each moment
    // is stamped as its event arrives, the CPU time read from `cpuClock`, the
    // process's. Throws std::runtime_error when it takes longer than `limit`.
    StartStamps Watch(pid_t pid, clockid_t cpuClock, std::chrono::seconds limit);

private:
    // The owner takes the clipboard at a real time stamp, as the protocol
    // asks.
    void TakeClipboard(std::string text);

    XConnection m_x;
    testing::XClipboardOwner m_owner;
};

}  // namespace zorvan::bench
