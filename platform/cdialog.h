#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "platform/cwnd.h"
#include "platform/dialog_template.h"

class CDataExchange;
class CDialog;
namespace zorvan {
// The implementation's side of a dialog while DoModal runs it: its window,
// and what the implementation keeps while it routes a message. Each
// implementation defines its own.
struct DialogRun;
}  // namespace zorvan

// Message maps: a static table per dialog class from a message (and, for
// commands, a control id) to a member handler, chained to the base class's
// table. The macros are used as in MFC.
using AFX_PMSG = void (CDialog::*)();
using AFX_PMSG_ACTIVATE = void (CDialog::*)(UINT state, CWnd* other, BOOL minimized);
using AFX_PMSG_ERASE = BOOL (CDialog::*)(CDC* dc);

struct AFX_MSGMAP_ENTRY {
    UINT message;  // 0 ends the table
    UINT id;       // the control id for WM_COMMAND
    std::variant<AFX_PMSG, AFX_PMSG_ACTIVATE, AFX_PMSG_ERASE> handler;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* entries;
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// The two macros open and close one definition between them, which the
// formatter cannot see, so they are laid out by hand.
// clang-format off
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                             \
        {0, 0, AFX_PMSG{}}};                                                          \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries};    \
        return &map;                                                                  \
    }
// clang-format on

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, id, static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)
#define ON_WM_ACTIVATE() {WM_ACTIVATE, 0, static_cast<AFX_PMSG_ACTIVATE>(&ThisClass::OnActivate)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, static_cast<AFX_PMSG>(&ThisClass::OnDestroy)},
#define ON_WM_PAINT() {WM_PAINT, 0, static_cast<AFX_PMSG>(&ThisClass::OnPaint)},
#define ON_WM_ERASEBKGND() {WM_ERASEBKGND, 0, static_cast<AFX_PMSG_ERASE>(&ThisClass::OnEraseBkgnd)},

// A modal dialog built from a template. As in MFC, the C++ object exists
// before its window: DoModal builds the window and its controls, runs
// OnInitDialog, runs the modal loop, routes WM_DESTROY while the window still
// exists, destroys it and returns the end code.
class CDialog : public CWnd {
public:
    explicit CDialog(const zorvan::DialogTemplate& resource, CWnd* parent = nullptr);

    virtual int DoModal();
    virtual BOOL OnInitDialog();  // UpdateData(FALSE); TRUE lets the first tab stop take the focus
    virtual void OnOK();          // UpdateData(TRUE), then ends with IDOK
    virtual void OnCancel();      // ends with IDCANCEL

    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result);

    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId);  // lowest checked id, 0 if none

    HWND GetDlgItem(UINT id) const;  // null for an id the template has not

    // Widens the window by numerator / denominator: the window's width and
    // every control's x and width, rounded as MulDiv does, so the template's
    // proportions stay; heights and y do not change. A factor of one or less
    // leaves the window as it is.
    void WidenWindow(int numerator, int denominator);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();

    // Lets the window system's own handling of the message being routed
    // run.
    BOOL Default();

private:
    friend struct zorvan::DialogRun;
    friend void DDX_Control(CDataExchange*, UINT, CWnd&);

    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT id) const;
    // Route one message through the map; false when no entry takes it.
    // `state` is WM_ACTIVATE's: WA_ACTIVE or WA_INACTIVE.
    bool RouteCommand(UINT id);
    // The handler's answer, which WM_ERASEBKGND's is; TRUE from a handler
    // that gives none.
    std::optional<BOOL> RouteMessage(UINT message, UINT state);
    // Lets go of the window and its controls once it is gone.
    void DetachWindow();

    const zorvan::DialogTemplate& m_resource;
    CWnd* m_pParentWnd;
    std::vector<HWND> m_items;  // the controls, in template order
    std::vector<CWnd*> m_boundControls;
    zorvan::DialogRun* m_pRun = nullptr;  // while DoModal runs
};

// Moves values between a dialog's members and its controls, in the
// direction m_bSaveAndValidate gives (TRUE: controls to members).
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

void DDX_Control(CDataExchange* pDX, UINT id, CWnd& control);
void DDX_Text(CDataExchange* pDX, UINT id, CString& value);
// 0 unchecked, 1 checked, 2 the third, indeterminate state; any other value
// is set to 0 before it is shown.
void DDX_Check(CDataExchange* pDX, UINT id, int& value);
