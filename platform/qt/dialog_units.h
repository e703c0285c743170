#pragma once

#include <QFont>
#include <QRect>

#include "platform/dialog_template.h"

namespace zorvan {

// The font a template asks for, or the desktop's interface font where that
// font is not installed.
QFont DialogFont(const DialogTemplate& resource);

// value * numerator / denominator, rounded to nearest, halves away from
// zero, as Windows' MulDiv does.
int MulDiv(int value, int numerator, int denominator);

// Dialog units to pixels: x by a quarter of the font's average character
// width, y by an eighth of its height, rounded to nearest as MulDiv does.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseWidth, int baseHeight) : m_baseWidth(baseWidth), m_baseHeight(baseHeight) {}

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;

private:
    int m_baseWidth;
    int m_baseHeight;
};

}  // namespace zorvan
