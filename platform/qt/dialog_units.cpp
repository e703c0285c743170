#include "platform/qt/dialog_units.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace zorvan {

QFont DialogFont(const DialogTemplate& resource) {
    const QString family = QString::fromLatin1(resource.fontName);
    if (QFontDatabase::families().contains(family)) {
        return QFont(family, resource.pointSize);
    }
    return QApplication::font();
}

namespace {

// The average width Windows takes for dialog units: the width of the 52
// letters, halved twice with rounding.
int AverageCharWidth(const QFontMetrics& metrics) {
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (width / 26 + 1) / 2;
}

}  // namespace

int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    m_baseWidth = AverageCharWidth(metrics);
    m_baseHeight = metrics.height();
}

int DialogUnits::ToPixelsX(int units) const { return MulDiv(units, m_baseWidth, 4); }

int DialogUnits::ToPixelsY(int units) const { return MulDiv(units, m_baseHeight, 8); }

QRect DialogUnits::ToPixels(int x, int y, int cx, int cy) const {
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(cx), ToPixelsY(cy));
}

}  // namespace zorvan
