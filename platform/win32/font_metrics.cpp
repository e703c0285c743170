#include "platform/font_metrics.h"

#include <string>

#include "profile/windows/wide_text.h"

namespace {

// A device context that draws in the control's font.
class ControlFontDc {
public:
    explicit ControlFontDc(HWND control) : m_dc(CreateCompatibleDC(nullptr)) {
        const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
        m_previousFont = SelectObject(m_dc, font ? font : GetStockObject(SYSTEM_FONT));
    }
    ControlFontDc(const ControlFontDc&) = delete;
    ControlFontDc& operator=(const ControlFontDc&) = delete;
    ~ControlFontDc() {
        SelectObject(m_dc, m_previousFont);
        DeleteDC(m_dc);
    }

    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_previousFont;
};

}  // namespace

// GDI measures in whole pixels, as the edit field draws.
double CFontMetrics::GetTextWidth(const char* text) const {
    const std::wstring wide = zorvan::WideFromUtf8(text).value_or(std::wstring());
    const ControlFontDc dc(m_hControl);
    SIZE extent{};
    GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
    return extent.cx;
}

double CFontMetrics::GetHeight() const {
    const ControlFontDc dc(m_hControl);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    return metrics.tmHeight;
}
