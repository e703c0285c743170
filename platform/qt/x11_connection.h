#pragma once

#include <xcb/xcb.h>

#include <chrono>

namespace zorvan {

// A new connection to the X server DISPLAY names, or null when none is made
// by `deadline`. libxcb waits for the server's greeting without a limit, and
// a server that another client has grabbed greets no one until the grab
// ends; so the connection is made on a thread of its own. A caller that
// stops waiting leaves that thread to close the connection once it comes,
// and while it waits no other is started: the calls meanwhile give up at
// once, and no more than one thread ever waits on a grab.
xcb_connection_t* ConnectToX11By(std::chrono::steady_clock::time_point deadline);

}  // namespace zorvan
