#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of `size` whose outer frame was stored at `stored` opens:
// at the stored point while any part of it would lie on one of `screens`,
// however little; otherwise at 20, 20 of the primary screen, so a window
// stored on a monitor since removed is not lost out of reach.
QPoint ReachableWindowPosition(QPoint stored, QSize size, const QList<QRect>& screens, QRect primaryScreen);

// The same for the screens attached now.
QPoint ReachableWindowPosition(QPoint stored, QSize size);
