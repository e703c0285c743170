#include "ui/calculator_app.h"

// The one application object.
CCalculatorApp theApp;

BOOL CCalculatorApp::InitInstance() {
    m_calculatorDlg.DoModal();
    return FALSE;
}
