#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/win_geometry.h"

class QScreen;

namespace zorvan {

// One screen as Qt and as the window system count it. Under a scale factor
// (QT_SCALE_FACTOR, or the screen's own) one of Qt's logical pixels is
// `scale` of the screen's pixels, counted from the screen's top-left corner,
// the one point both share.
struct ScreenScale {
    QPoint origin;
    qreal scale = 1;

    QPoint ToScreenPixels(QPoint logical) const;
    QPoint ToLogicalPixels(QPoint pixels) const;
    QRect ToScreenPixels(const QRect& logical) const;
};

ScreenScale ScaleOf(const QScreen& screen);

// The screen whose pixels hold `point` (in screen pixels), or the primary
// screen when none does; null without screens.
QScreen* ScreenAtPixel(QPoint point);

// Where a window of `size` whose outer frame was stored at `stored` opens,
// all in screen pixels: at the stored point while the top edge of its title
// bar lies on the part of one of `availableAreas` that windows may use
// (without panels and docks), however little of it, so that the title bar
// can be taken and the window moved; otherwise where a window with no
// stored position opens, counted from the primary screen's top-left corner,
// as a window stored above, beside or below every screen (on a monitor since
// removed, or under a panel) is out of reach.
QPoint ReachableWindowPosition(QPoint stored, QSize size, const QList<QRect>& availableAreas, QRect primaryScreen);

// The same for the screens attached now.
CPoint ReachableWindowPosition(CPoint stored, CSize size);

}  // namespace zorvan
