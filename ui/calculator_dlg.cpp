#include "ui/calculator_dlg.h"

#include <memory>
#include <string>

#include "engine/challenge.h"
#include "platform/cwinapp.h"
#include "platform/font_metrics.h"
#include "platform/placement.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "ui/dialog_templates.h"
#include "ui/options_dlg.h"
#include "ui/resource.h"
#include "ui/widest_response.h"

namespace settings = zorvan::settings;

CCalculatorDlg::CCalculatorDlg() : CDialog(zorvan::CalculatorTemplate) {}

BEGIN_MESSAGE_MAP(CCalculatorDlg, CDialog)
ON_COMMAND(IDOK, OnCompute)
ON_BN_CLICKED(IDC_OPTIONS, OnOptions)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ACTIVATE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CCalculatorDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_CHALLENGE, m_challengeEdit);
    DDX_Control(pDX, IDC_RESPONSE, m_responseEdit);
    DDX_Text(pDX, IDC_PASSWORD, m_password);
}

BOOL CCalculatorDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // Dialog units follow the font's average letter, and in most desktop
    // fonts the response's lower-case words run wider than that: the window
    // widens, keeping its proportions, until the widest response shows whole
    // in its field, for the user who reads it off to type it elsewhere.
    // Before the window is placed, as the placement takes the frame's size.
    const std::string widestResponse = zorvan::WidestResponse(CFontMetrics(m_responseEdit));
    const int shortfall = m_responseEdit.GetTextShortfall(widestResponse.c_str());
    CRect responseField;
    m_responseEdit.GetClientRect(&responseField);
    WidenWindow(responseField.Width() + shortfall, responseField.Width());

    CMenu systemMenu = GetSystemMenu(FALSE);
    systemMenu.DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    systemMenu.DeleteMenu(SC_SIZE, MF_BYCOMMAND);

    const zorvan::SettingsStore& store = AfxGetApp()->Settings();
    const CPoint stored{store.Read(settings::X), store.Read(settings::Y)};
    CRect frame;
    GetWindowRect(&frame);
    const CPoint position = zorvan::ReachableWindowPosition(stored, frame.Size());
    SetWindowPos(nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    m_bAutoPaste = store.Read(settings::AutoPaste);
    m_bAutoCopy = store.Read(settings::AutoCopy);
    m_bAutoDecrement = store.Read(settings::AutoDecrement);
    m_bAutoClear = store.Read(settings::AutoClear);
    m_bUseMd5 = settings::UseMd5FromAlgorithmText(store.Read(settings::Algorithm));

    if (m_bAutoPaste == 0) {
        m_challengeEdit.SetWindowText(store.Read(settings::Challenge).c_str());
    }
    return TRUE;
}

void CCalculatorDlg::OnActivate(UINT state, CWnd* /*other*/, BOOL /*minimized*/) {
    if (state == WA_INACTIVE) {
        return;
    }
    m_challengeEdit.SetFocus();
    m_challengeEdit.SetSel(0, -1);
    if (!m_bAutoPaste) {
        return;
    }

    CString clipboardText;
    if (!zorvan::ReadClipboardText(clipboardText)) {
        return;
    }
    zorvan::ChallengeFields fields;
    // The text that was parsed is the text pasted: asking the clipboard
    // again could bring another, and would transfer it twice.
    if (zorvan::ParseChallenge(clipboardText, fields)) {
        m_challengeEdit.ReplaceSel(clipboardText);
    }
    m_challengeEdit.SetSel(0, -1);
}

void CCalculatorDlg::OnCompute() {
    const HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    UpdateData(TRUE);
    CString challenge;
    m_challengeEdit.GetWindowText(challenge);

    const zorvan::ComputeResult result =
        zorvan::ComputeResponse(challenge, m_password, m_bUseMd5 ? zorvan::MD5 : zorvan::MD4, m_bAutoDecrement != 0);

    if (result.status != zorvan::ComputeStatus::Ok) {
        MessageBox(result.message, zorvan::ErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        if (m_bAutoClear) {
            ClearPassword();
        }
        SetCursor(previousCursor);
        return;
    }

    if (m_bAutoClear) {
        ClearPassword();
    }
    if (result.rewritten) {
        m_challengeEdit.SetWindowText(result.challenge.c_str());
    }
    AfxGetApp()->Settings().Write(settings::Challenge, result.challenge.c_str());
    m_responseEdit.SetWindowText(result.response.c_str());  // the field shows it in lower case
    m_responseEdit.SetFocus();
    m_responseEdit.SetSel(0, -1);
    if (m_bAutoCopy) {
        m_responseEdit.Copy();
    }
    SetCursor(previousCursor);
}

void CCalculatorDlg::OnOptions() {
    const auto options = std::make_unique<COptionsDlg>(this);
    options->DoModal();
}

void CCalculatorDlg::OnDestroy() {
    Default();
    // Where a window is never told where it is (on Wayland), the stored
    // position stays for the next start where it is known.
    if (!zorvan::WindowPositionsKnown()) {
        return;
    }
    CRect frame;
    GetWindowRect(&frame);
    const zorvan::UserAction ending;  // X and Y wait for a lock held elsewhere once
    const zorvan::SettingsStore& store = AfxGetApp()->Settings();
    store.Write(settings::X, frame.left);
    store.Write(settings::Y, frame.top);
}

// The desktop draws the minimised window as its icon, and the background
// behind it too.
void CCalculatorDlg::OnPaint() {
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    const HICON icon = AfxGetApp()->LoadIcon(IDI_KEY);
    DefWindowProc(WM_ICONERASEBKGND, &dc, 0);
    dc.DrawIcon(0, 0, icon);
}

BOOL CCalculatorDlg::OnEraseBkgnd(CDC* /*dc*/) {
    if (IsIconic()) {
        return TRUE;
    }
    return Default();
}

void CCalculatorDlg::ClearPassword() {
    m_password.Empty();
    UpdateData(FALSE);
}
