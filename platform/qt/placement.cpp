#include "platform/placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

#include "platform/qt/qt_geometry.h"
#include "platform/qt/screen_scale.h"
#include "platform/qt/window_system.h"

namespace zorvan {

QPoint ScreenScale::ToScreenPixels(QPoint logical) const { return (logical - origin) * scale + origin; }

QPoint ScreenScale::ToLogicalPixels(QPoint pixels) const { return (pixels - origin) / scale + origin; }

QRect ScreenScale::ToScreenPixels(const QRect& logical) const {
    return {ToScreenPixels(logical.topLeft()), logical.size() * scale};
}

ScreenScale ScaleOf(const QScreen& screen) { return {screen.geometry().topLeft(), screen.devicePixelRatio()}; }

QScreen* ScreenAtPixel(QPoint point) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (ScaleOf(*screen).ToScreenPixels(screen->geometry()).contains(point)) {
            return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

CPoint ReachableWindowPosition(CPoint stored, CSize size) {
    std::vector<CRect> availableAreas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        availableAreas.push_back(FromQRect(ScaleOf(*screen).ToScreenPixels(screen->availableGeometry())));
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ReachableWindowPosition(
        stored, size, availableAreas,
        primary ? FromQRect(ScaleOf(*primary).ToScreenPixels(primary->geometry())) : CRect());
}

bool WindowPositionsKnown() { return !RunsOnWayland(); }

}  // namespace zorvan
