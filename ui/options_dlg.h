#pragma once

#include "platform/cdialog.h"

class CCalculatorDlg;

// The options window: the algorithm for challenges that name none and the
// calculator's four automatic actions. Apply changes them for this run,
// Save also writes them to the profile, Cancel leaves all as it was.
class COptionsDlg : public CDialog {
public:
    explicit COptionsDlg(CCalculatorDlg* calculator);

    CCalculatorDlg* m_pCalculator;  // not owned
    int m_bPasteCheck = 0;
    int m_bCopyCheck = 0;
    int m_bDecrementCheck = 0;
    int m_bClearCheck = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;  // Apply

    void OnSave();
    void OnAbout();

    DECLARE_MESSAGE_MAP()

private:
    void ApplyToCalculator();
};
