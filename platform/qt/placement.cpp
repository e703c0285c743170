#include "platform/placement.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/qt_geometry.h"
#include "settings/settings_keys.h"

namespace zorvan {

namespace {

// Whether the top row of a window of `size` at `topLeft` shares a pixel with
// `area`. The edges are reckoned in 64 bits: a stored point may be any int,
// and the window's far edge then lies beyond the int range, where a QRect
// wraps.
bool TitleBarLiesOn(const QRect& area, QPoint topLeft, QSize size) {
    const long long left = topLeft.x(), top = topLeft.y();
    return left < static_cast<long long>(area.x()) + area.width() && area.x() < left + size.width() &&
           area.y() <= top && top < static_cast<long long>(area.y()) + area.height();
}

}  // namespace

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

QPoint ReachableWindowPosition(QPoint stored, QSize size, const QList<QRect>& availableAreas, QRect primaryScreen) {
    for (const QRect& area : availableAreas) {
        if (TitleBarLiesOn(area, stored, size)) {
            return stored;
        }
    }
    return primaryScreen.topLeft() + QPoint(settings::X.defaultValue, settings::Y.defaultValue);
}

CPoint ReachableWindowPosition(CPoint stored, CSize size) {
    QList<QRect> availableAreas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        availableAreas.append(ScaleOf(*screen).ToScreenPixels(screen->availableGeometry()));
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    return FromQPoint(
        ReachableWindowPosition(ToQPoint(stored), ToQSize(size), availableAreas,
                                primary ? ScaleOf(*primary).ToScreenPixels(primary->geometry()) : QRect()));
}

}  // namespace zorvan
