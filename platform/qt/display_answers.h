#pragma once

namespace zorvan {

// Whether a server listens where an X display name points: the local socket
// (abstract, then in /tmp/.X11-unix) for ":N" and "unix:N", TCP port
// 6000 + N for "host:N". Only the listening counts: a server that would
// then refuse the connection, for want of authorization say, answers.
bool X11ServerAnswers(const char* display);

// Whether a Wayland compositor listens on the socket a WAYLAND_DISPLAY value
// names: a path, or a name in `runtimeDirectory` (XDG_RUNTIME_DIR).
bool WaylandCompositorAnswers(const char* display, const char* runtimeDirectory);

}  // namespace zorvan
