#include "platform/font_metrics.h"

#include <QFontMetricsF>
#include <QWidget>

#include "platform/qt/qt_text.h"

double CFontMetrics::GetTextWidth(const char* text) const {
    return QFontMetricsF(m_hControl->font()).horizontalAdvance(zorvan::ToQString(text));
}

double CFontMetrics::GetHeight() const { return QFontMetricsF(m_hControl->font()).height(); }
