#pragma once

#include "platform/cdialog.h"

// The calculator window: challenge, pass phrase and response, with Compute,
// Options and Exit. It owns the preferences; the options window edits them
// in place.
class CCalculatorDlg : public CDialog {
public:
    CCalculatorDlg();

    CEdit m_challengeEdit;
    CEdit m_responseEdit;
    CString m_password;  // exchanged with the password field

    // The preferences, read from the profile when the window opens. A flag
    // is on for any value but 0; m_bUseMd5 is 1 for MD5 and 0 for MD4.
    int m_bAutoPaste = 0;
    int m_bAutoCopy = 0;
    int m_bAutoDecrement = 0;
    int m_bAutoClear = 0;
    int m_bUseMd5 = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnCompute();
    void OnOptions();
    void OnDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);

    DECLARE_MESSAGE_MAP()

private:
    void ClearPassword();
};
