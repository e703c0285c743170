#include "platform/placement.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Whether a window of `size` at `topLeft` shares a pixel with `screen`. The
// edges are reckoned in 64 bits: a stored point may be any int, and the
// window's far edge then lies beyond the int range, where a QRect wraps.
bool LiesPartlyOn(const QRect& screen, QPoint topLeft, QSize size) {
    const long long left = topLeft.x(), top = topLeft.y();
    return left < static_cast<long long>(screen.x()) + screen.width() && screen.x() < left + size.width() &&
           top < static_cast<long long>(screen.y()) + screen.height() && screen.y() < top + size.height();
}

}  // namespace

QPoint ReachableWindowPosition(QPoint stored, QSize size, const QList<QRect>& screens, QRect primaryScreen) {
    for (const QRect& screen : screens) {
        if (LiesPartlyOn(screen, stored, size))
            return stored;
    }
    return primaryScreen.topLeft() + QPoint(20, 20);
}

QPoint ReachableWindowPosition(QPoint stored, QSize size) {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ReachableWindowPosition(stored, size, screens, primary ? primary->geometry() : QRect());
}
