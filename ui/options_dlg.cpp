#include "ui/options_dlg.h"

#include <algorithm>
#include <string>

#include "engine/challenge.h"
#include "platform/cwinapp.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "ui/calculator_dlg.h"
#include "ui/dialog_templates.h"
#include "ui/resource.h"

namespace settings = zorvan::settings;

namespace {

std::string NotSavedMessage(const std::string& profilePath) {
    return std::string("The settings could not be saved to ") + profilePath + ".";
}

}  // namespace

COptionsDlg::COptionsDlg(CCalculatorDlg* calculator)
    : CDialog(zorvan::OptionsTemplate, calculator), m_pCalculator(calculator) {}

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
    // The resource ids are unsigned; the radio button calls take them as int.
    constexpr int Md4 = IDC_MD4;
    CheckRadioButton(Md4, IDC_MD5, Md4 + m_pCalculator->m_bUseMd5);
    return TRUE;
}

void COptionsDlg::OnOK() {
    ApplyToCalculator();
    CDialog::OnOK();
}

void COptionsDlg::OnSave() {
    ApplyToCalculator();
    const zorvan::SettingsStore& store = AfxGetApp()->Settings();
    // Every key is written, also after one that failed; a lock held
    // elsewhere is waited for once for all five.
    const zorvan::UserAction save;
    const bool written[] = {
        store.Write(settings::AutoCopy, m_pCalculator->m_bAutoCopy),
        store.Write(settings::AutoPaste, m_pCalculator->m_bAutoPaste),
        store.Write(settings::AutoDecrement, m_pCalculator->m_bAutoDecrement),
        store.Write(settings::AutoClear, m_pCalculator->m_bAutoClear),
        store.Write(settings::Algorithm, settings::AlgorithmTextFor(m_pCalculator->m_bUseMd5)),
    };
    // The choices act for this run either way; the user learns that the
    // next start will not have them.
    if (!std::ranges::all_of(written, [](bool ok) { return ok; })) {
        MessageBox(NotSavedMessage(store.FilePath()).c_str(), zorvan::ErrorCaption, MB_OK | MB_ICONEXCLAMATION);
    }
    CDialog::OnOK();
}

void COptionsDlg::OnAbout() {
    MessageBox(
        "OPIE S/Key Calculator\n"
        "by the Zorvan developers\n"
        "The Zorvan project\n"
        "Contact: " ZORVAN_CONTACT,
        "Zorvan v" ZORVAN_VERSION, MB_OK | MB_ICONINFORMATION);
}

// What Apply and Save both do first: the choices, read from the controls,
// go to the calculator window for this run.
void COptionsDlg::ApplyToCalculator() {
    UpdateData(TRUE);
    m_pCalculator->m_bAutoPaste = m_bPasteCheck;
    m_pCalculator->m_bAutoCopy = m_bCopyCheck;
    m_pCalculator->m_bAutoDecrement = m_bDecrementCheck;
    m_pCalculator->m_bAutoClear = m_bClearCheck;
    constexpr int Md4 = IDC_MD4;
    m_pCalculator->m_bUseMd5 = GetCheckedRadioButton(Md4, IDC_MD5) - Md4;
}
