#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace zorvan::bench {

struct FreeDeleter {
    void operator()(void* pointer) const { free(pointer); }
};
// What XCB hands over (replies, events), which the caller frees.
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// An event the X server sends on a client's behalf has the top bit set.
inline std::uint8_t EventType(const xcb_generic_event_t* event) { return event->response_type & 0x7f; }

// A connection to the X server, with what both benchmarks ask of it: atoms
// by name, the next event before a deadline, which process a window is of,
// and pings as a window manager sends them.
class XConnection {
public:
    explicit XConnection(const std::string& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* Get() const { return m_connection; }
    xcb_window_t Root() const { return m_root; }

    xcb_atom_t Atom(const char* name);
    // The next event, or none once `deadline` has passed; throws
    // std::runtime_error when the server has closed the connection.
    Reply<xcb_generic_event_t> NextEvent(std::chrono::steady_clock::time_point deadline);
    // Whether the window says (_NET_WM_PID) it is process `pid`'s.
    bool IsWindowOf(xcb_window_t window, pid_t pid);
    // _NET_WM_PING, with `stamp` as its time, which the answer carries back.
    void SendPing(xcb_window_t window, std::uint32_t stamp);
    bool IsPingAnswer(const xcb_client_message_event_t& message) const;

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_wmProtocols, m_ping, m_pid;
};

}  // namespace zorvan::bench
