#pragma once

#include <string>

namespace zorvan {

// The Qt platforms Zorvan asks for, in the order Qt tries them: the X
// display first, as a window placed through X (XWayland on a Wayland
// desktop) opens where it was left, then the Wayland display, so that an X
// display that no longer answers does not stop the start ("xcb;wayland").
// Empty when no display is named, or when the user has chosen a platform
// (QT_QPA_PLATFORM), whose choice always stands.
std::string ChooseQtPlatform(const char* qtPlatform, const char* waylandDisplay, const char* x11Display);

// Whether a window can be asked for at all: a display is named, or the user
// has chosen a platform (which may need none, as Qt's offscreen one).
bool DisplayNamed(const char* qtPlatform, const char* waylandDisplay, const char* x11Display);

// The line that says why Qt could not open a window on the platforms it
// was given ("xcb;wayland" and the like), when it is that no display named
// for them answers, as after a login that has ended; empty for every other
// cause (a platform Qt cannot load, a server that refuses the connection),
// which Qt's own message tells better.
std::string UnansweredDisplaysLine(const char* qtPlatforms, const char* waylandDisplay, const char* x11Display,
                                   const char* runtimeDirectory);

// Sets QT_QPA_PLATFORM from the environment as ChooseQtPlatform decides;
// false, with nothing set, when no display is named.
bool ChooseQtPlatformFromEnvironment();

// Whether Qt's platform of this name is Wayland's ("wayland", "wayland-egl").
bool IsWaylandPlatform(const std::string& platformName);

// Whether Qt runs on Wayland, where a window is never told where it is and
// a position Qt reports means nothing.
bool RunsOnWayland();

}  // namespace zorvan
