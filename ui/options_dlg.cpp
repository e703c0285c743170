#include "ui/options_dlg.h"

#include "platform/cwinapp.h"
#include "ui/calculator_dlg.h"
#include "ui/dialog_templates.h"
#include "ui/resource.h"

COptionsDlg::COptionsDlg(CCalculatorDlg* calculator)
    : CDialog(OptionsTemplate, calculator), m_pCalculator(calculator) {}

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
ON_BN_CLICKED(IDC_ABOUT, OnAbout)
ON_BN_CLICKED(IDC_SAVE, OnSave)
END_MESSAGE_MAP()

void COptionsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_AUTO_PASTE, m_bPasteCheck);
    DDX_Check(pDX, IDC_AUTO_COPY, m_bCopyCheck);
    DDX_Check(pDX, IDC_AUTO_DECREMENT, m_bDecrementCheck);
    DDX_Check(pDX, IDC_AUTO_CLEAR, m_bClearCheck);
}

BOOL COptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bPasteCheck = m_pCalculator->m_bAutoPaste;
    m_bCopyCheck = m_pCalculator->m_bAutoCopy;
    m_bDecrementCheck = m_pCalculator->m_bAutoDecrement;
    m_bClearCheck = m_pCalculator->m_bAutoClear;
    UpdateData(FALSE);
    CheckRadioButton(IDC_MD4, IDC_MD5, IDC_MD4 + m_pCalculator->m_bUseMd5);
    return TRUE;
}

void COptionsDlg::OnOK() {
    ApplyToCalculator();
    CDialog::OnOK();
}

void COptionsDlg::OnSave() {
    ApplyToCalculator();
    const CWinApp* app = AfxGetApp();
    app->WriteProfileInt(ProfileSection, "AutoCopy", m_pCalculator->m_bAutoCopy);
    app->WriteProfileInt(ProfileSection, "AutoPaste", m_pCalculator->m_bAutoPaste);
    app->WriteProfileInt(ProfileSection, "AutoDecrement", m_pCalculator->m_bAutoDecrement);
    app->WriteProfileInt(ProfileSection, "AutoClear", m_pCalculator->m_bAutoClear);
    app->WriteProfileString(ProfileSection, "Algorithm", m_pCalculator->m_bUseMd5 ? "MD5" : "MD4");
    CDialog::OnOK();
}

void COptionsDlg::OnAbout() {
    MessageBox(
        "OPIE S/Key Calculator\n"
        "by the Zorvan developers\n"
        "The Zorvan project\n"
        "Contact: the Zorvan project's bug tracker",
        "Zorvan v1.1", MB_OK | MB_ICONINFORMATION);
}

// Steps one to three of Apply, which Save shares.
void COptionsDlg::ApplyToCalculator() {
    UpdateData(TRUE);
    m_pCalculator->m_bAutoPaste = m_bPasteCheck;
    m_pCalculator->m_bAutoCopy = m_bCopyCheck;
    m_pCalculator->m_bAutoDecrement = m_bDecrementCheck;
    m_pCalculator->m_bAutoClear = m_bClearCheck;
    m_pCalculator->m_bUseMd5 = GetCheckedRadioButton(IDC_MD4, IDC_MD5) - IDC_MD4;
}
