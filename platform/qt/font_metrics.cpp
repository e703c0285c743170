#include "platform/font_metrics.h"

#include <QWidget>

#include "platform/cwnd.h"
#include "platform/qt_text.h"

CFontMetrics::CFontMetrics(const CWnd& control) : m_metrics(control.GetSafeWidget()->font()) {}

double CFontMetrics::GetTextWidth(const char* text) const {
    return m_metrics.horizontalAdvance(zorvan::ToQString(text));
}
