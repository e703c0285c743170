#include "platform/cdialog.h"

// What every implementation of the layer shares: the message maps and their
// routing, dialog data exchange, and the controls as the template numbers
// them. The windows themselves are the implementation's.

CDialog::CDialog(const zorvan::DialogTemplate& resource, CWnd* parent) : m_resource(resource), m_pParentWnd(parent) {}

const AFX_MSGMAP* CDialog::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CDialog::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {
        {WM_COMMAND, IDOK, static_cast<AFX_PMSG>(&CDialog::OnOK)},
        {WM_COMMAND, IDCANCEL, static_cast<AFX_PMSG>(&CDialog::OnCancel)},
        {0, 0, AFX_PMSG{}},
    };
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

void CDialog::DetachWindow() {
    for (CWnd* control : m_boundControls) {
        control->Detach();
    }
    m_boundControls.clear();
    m_items.clear();
    Detach();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

HWND CDialog::GetDlgItem(UINT id) const {
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        if (m_resource.items[index].id == id) {
            return m_items[index];
        }
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CDialog::FindEntry(UINT message, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->message != 0; ++entry) {
            if (entry->message == message && (message != WM_COMMAND || entry->id == id)) {
                return entry;
            }
        }
    }
    return nullptr;
}

bool CDialog::RouteCommand(UINT id) {
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, id);
    if (!entry) {
        return false;
    }
    (this->*std::get<AFX_PMSG>(entry->handler))();
    return true;
}

std::optional<BOOL> CDialog::RouteMessage(UINT message, UINT state) {
    const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0);
    if (!entry) {
        return std::nullopt;
    }
    if (message == WM_ERASEBKGND) {
        CDC dc(this);
        return (this->*std::get<AFX_PMSG_ERASE>(entry->handler))(&dc);
    }
    if (message == WM_ACTIVATE) {
        (this->*std::get<AFX_PMSG_ACTIVATE>(entry->handler))(state, nullptr, IsIconic());
    } else {
        (this->*std::get<AFX_PMSG>(entry->handler))();
    }
    return TRUE;
}

void DDX_Control(CDataExchange* pDX, UINT id, CWnd& control) {
    if (control.GetSafeHwnd()) {
        return;  // bound already
    }
    control.Attach(pDX->m_pDlgWnd->GetDlgItem(id));
    pDX->m_pDlgWnd->m_boundControls.push_back(&control);
}
