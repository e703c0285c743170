#pragma once

#include <string>

// The Qt platform Zorvan asks for: on a Wayland desktop a window cannot
// place itself, so there it runs through XWayland ("xcb") when an X display
// is at hand. Empty means Qt's own choice; a platform the user has chosen
// (QT_QPA_PLATFORM) always stands.
std::string ChooseQtPlatform(const char* qtPlatform, const char* sessionType, const char* waylandDisplay,
                             const char* x11Display);

// Sets QT_QPA_PLATFORM from the environment as ChooseQtPlatform decides.
void ChooseQtPlatformFromEnvironment();
