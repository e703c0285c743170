#include "platform/window_system.h"

#include <cstdlib>
#include <cstring>

namespace {
bool IsSet(const char* value) { return value && *value; }
}  // namespace

std::string ChooseQtPlatform(const char* qtPlatform, const char* sessionType, const char* waylandDisplay,
                             const char* x11Display) {
    if (IsSet(qtPlatform))
        return {};
    const bool wayland = IsSet(waylandDisplay) || (sessionType && std::strcmp(sessionType, "wayland") == 0);
    return wayland && IsSet(x11Display) ? "xcb" : std::string();
}

void ChooseQtPlatformFromEnvironment() {
    const std::string platform = ChooseQtPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                                                  std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}
