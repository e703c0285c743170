#include "platform/qt/window_system.h"

#include <QGuiApplication>

#include <cstdlib>
#include <sstream>

#include "platform/qt/display_answers.h"

namespace zorvan {

namespace {
bool IsSet(const char* value) { return value && *value; }
}  // namespace

std::string ChooseQtPlatform(const char* qtPlatform, const char* waylandDisplay, const char* x11Display) {
    if (IsSet(qtPlatform)) {
        return {};
    }
    std::string platforms = IsSet(x11Display) ? "xcb" : "";
    if (IsSet(waylandDisplay)) {
        platforms += platforms.empty() ? "wayland" : ";wayland";
    }
    return platforms;
}

bool DisplayNamed(const char* qtPlatform, const char* waylandDisplay, const char* x11Display) {
    return IsSet(qtPlatform) || IsSet(waylandDisplay) || IsSet(x11Display);
}

std::string UnansweredDisplaysLine(const char* qtPlatforms, const char* waylandDisplay, const char* x11Display,
                                   const char* runtimeDirectory) {
    bool x11 = false;
    bool wayland = false;
    std::istringstream platforms(IsSet(qtPlatforms) ? qtPlatforms : "");
    for (std::string platform; std::getline(platforms, platform, ';');) {
        platform = platform.substr(0, platform.find(':'));  // without the platform's options
        if (platform == "xcb") {
            x11 = true;
        } else if (IsWaylandPlatform(platform)) {
            wayland = true;
        } else {
            return {};
        }
    }
    if (!x11 && !wayland) {
        return {};
    }
    if (x11 && (!IsSet(x11Display) || X11ServerAnswers(x11Display))) {
        return {};
    }
    if (wayland && (!IsSet(waylandDisplay) || WaylandCompositorAnswers(waylandDisplay, runtimeDirectory))) {
        return {};
    }
    const std::string ended = " left over from a login that has ended?)";
    if (x11 && wayland) {
        return std::string("zorvan: cannot open a window: no X server answers on ") + x11Display +
               " and no Wayland compositor on " + waylandDisplay + " (are DISPLAY and WAYLAND_DISPLAY" + ended;
    }
    if (x11) {
        return std::string("zorvan: cannot open a window on ") + x11Display +
               ": no X server answers there (is DISPLAY" + ended;
    }
    return std::string("zorvan: cannot open a window on ") + waylandDisplay +
           ": no Wayland compositor answers there (is WAYLAND_DISPLAY" + ended;
}

bool ChooseQtPlatformFromEnvironment() {
    const char* qtPlatform = std::getenv("QT_QPA_PLATFORM");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const char* x11Display = std::getenv("DISPLAY");
    if (!DisplayNamed(qtPlatform, waylandDisplay, x11Display)) {
        return false;
    }
    const std::string platform = ChooseQtPlatform(qtPlatform, waylandDisplay, x11Display);
    if (!platform.empty()) {
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
    return true;
}

bool IsWaylandPlatform(const std::string& platformName) { return platformName.starts_with("wayland"); }

bool RunsOnWayland() { return IsWaylandPlatform(QGuiApplication::platformName().toStdString()); }

}  // namespace zorvan
