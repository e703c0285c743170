#pragma once

#include <QPoint>
#include <QRect>

#include "platform/win_geometry.h"

namespace zorvan {

// Where points and rectangles cross between Qt and the windows. A
// QRect's right() is its last pixel; a CRect's right lies past it.
inline QPoint ToQPoint(CPoint point) { return {point.x, point.y}; }
inline CRect FromQRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

}  // namespace zorvan
