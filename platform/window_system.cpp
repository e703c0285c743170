#include "platform/window_system.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {
bool IsSet(const char* value) { return value && *value; }
}  // namespace

std::string ChooseQtPlatform(const char* qtPlatform, const char* waylandDisplay, const char* x11Display) {
    if (IsSet(qtPlatform))
        return {};
    std::string platforms = IsSet(x11Display) ? "xcb" : "";
    if (IsSet(waylandDisplay))
        platforms += platforms.empty() ? "wayland" : ";wayland";
    return platforms;
}

bool DisplayNamed(const char* qtPlatform, const char* waylandDisplay, const char* x11Display) {
    return IsSet(qtPlatform) || IsSet(waylandDisplay) || IsSet(x11Display);
}

bool ChooseQtPlatformFromEnvironment() {
    const char* qtPlatform = std::getenv("QT_QPA_PLATFORM");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const char* x11Display = std::getenv("DISPLAY");
    if (!DisplayNamed(qtPlatform, waylandDisplay, x11Display))
        return false;
    const std::string platform = ChooseQtPlatform(qtPlatform, waylandDisplay, x11Display);
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    return true;
}

bool IsWaylandPlatform(const std::string& platformName) { return platformName.starts_with("wayland"); }

bool RunsOnWayland() { return IsWaylandPlatform(QGuiApplication::platformName().toStdString()); }
