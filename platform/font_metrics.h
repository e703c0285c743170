#pragma once

#include <QFont>
#include <QFontMetricsF>

class CWnd;

// Widths of text in a font, in fractions of a pixel, shaped as a control
// shapes the text it shows.
class CFontMetrics {
public:
    explicit CFontMetrics(const CWnd& control);  // the control's own font
    explicit CFontMetrics(const QFont& font) : m_metrics(font) {}

    double GetTextWidth(const char* text) const;
    double GetHeight() const { return m_metrics.height(); }

private:
    QFontMetricsF m_metrics;
};
