#pragma once

#include "platform/cwinapp.h"
#include "ui/calculator_dlg.h"

// Zorvan's application object: it runs the calculator window, and the
// process ends when the window closes.
class CCalculatorApp : public CWinApp {
public:
    BOOL InitInstance() override;

    CCalculatorDlg m_calculatorDlg;
};
