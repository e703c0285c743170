#pragma once

#include <QPoint>
#include <QRect>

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

}  // namespace zorvan
