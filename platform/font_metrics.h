#pragma once

#include "platform/cwnd.h"

// Widths of text in a control's font, in fractions of a pixel, shaped as the
// control shapes the text it shows.
class CFontMetrics {
public:
    explicit CFontMetrics(const CWnd& control) : m_hControl(control.GetSafeHwnd()) {}

    double GetTextWidth(const char* text) const;
    double GetHeight() const;

private:
    HWND m_hControl;
};
