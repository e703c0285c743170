#include "platform/placement.h"

#include <QGuiApplication>
#include <QScreen>

QPoint ReachableWindowPosition(QPoint stored, QSize size, const QList<QRect>& screens, QRect primaryScreen) {
    const QRect window(stored, size);
    for (const QRect& screen : screens) {
        if (screen.intersects(window))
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
