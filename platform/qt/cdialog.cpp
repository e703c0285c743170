#include "platform/cdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QRadioButton>

#include "platform/controls.h"
#include "platform/dialog_units.h"
#include "platform/dialog_window.h"
#include "platform/edit_field.h"
#include "platform/qt_text.h"
#include "platform/radio_group.h"
#include "platform/template_groups.h"

namespace {

Qt::WindowFlags WindowFlagsFor(DWORD style) {
    // A popup is an owned dialog; the others are top-level windows of their
    // own, with a place in the task bar.
    Qt::WindowFlags flags = (style & WS_POPUP ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        flags |= Qt::WindowTitleHint;
    }
    if (style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (!(style & WS_POPUP) && (style & WS_MINIMIZEBOX)) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

}  // namespace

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

int CDialog::DoModal() {
    QWidget* owner = m_pParentWnd ? m_pParentWnd->GetSafeWidget() : nullptr;
    zorvan::DialogWindow window(*this, owner);
    CreateWindowFromTemplate(window);
    if (OnInitDialog()) {
        for (const zorvan::DialogItemTemplate& item : m_resource.items) {
            if (item.style & WS_TABSTOP) {
                GetDlgItem(item.id)->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    // The owner, and only the owner, takes no input meanwhile; other
    // windows, other applications' among them, stay usable.
    if (owner) {
        window.setWindowModality(Qt::WindowModal);
    }
    QEventLoop modalLoop;
    QObject::connect(&window, &QDialog::finished, &modalLoop, &QEventLoop::quit);
    window.show();
    window.AllowMaximisedSize();
    window.activateWindow();
    modalLoop.exec(QEventLoop::DialogExec);
    const int result = window.result();
    RouteEvent(WM_DESTROY, nullptr, 0);
    DestroyWindow();
    if (owner) {
        owner->activateWindow();
    }
    return result;
}

void CDialog::CreateWindowFromTemplate(zorvan::DialogWindow& window) {
    m_pWidget = &window;
    const QFont font = zorvan::DialogFont(m_resource);
    window.setFont(font);
    const zorvan::DialogUnits units(font);
    window.setWindowFlags(WindowFlagsFor(m_resource.style));
    window.setWindowTitle(zorvan::ToQString(m_resource.caption));
    // Without a sizing border the size is fixed.
    window.setFixedSize(units.ToPixelsX(m_resource.cx), units.ToPixelsY(m_resource.cy));

    // A control goes into the group box that frames it, so that a screen
    // reader names the group with it; the boxes come first to take them.
    // Every other control is created in template order, which is the order
    // of the focus.
    const std::span<const zorvan::DialogItemTemplate> items = m_resource.items;
    m_items.assign(items.size(), nullptr);
    const auto create = [&](std::size_t index) {
        const std::optional<std::size_t> box = zorvan::FramingGroupBox(items, index);
        QWidget* parent = box ? m_items[*box] : &window;
        const QPoint origin = box ? parent->pos() : QPoint();
        const UINT id = items[index].id;
        m_items[index] = zorvan::CreateControl(items[index], units, parent, origin, [this, id] { OnCommand(id); });
    };
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (zorvan::IsGroupBox(items[index])) {
            create(index);
        }
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!zorvan::IsGroupBox(items[index])) {
            create(index);
        }
    }

    for (const std::vector<std::size_t>& group : zorvan::RadioButtonGroups(items)) {
        std::vector<QAbstractButton*> buttons;
        for (const std::size_t index : group) {
            buttons.push_back(static_cast<QAbstractButton*>(m_items[index]));
        }
        new zorvan::RadioGroup(std::move(buttons), &window);
    }
    // A label names its field for the keyboard and for screen readers.
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (const UINT buddy = items[index].buddy) {
            static_cast<QLabel*>(m_items[index])->setBuddy(GetDlgItem(buddy));
        }
    }

    QPoint origin = units.ToPixels(m_resource.x, m_resource.y, 0, 0).topLeft();
    if (m_pParentWnd) {  // an owned dialog counts from its owner's client area
        origin += m_pParentWnd->GetSafeWidget()->mapToGlobal(QPoint(0, 0));
    }
    window.move(origin);
}

void CDialog::DestroyWindow() {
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

void CDialog::EndDialog(int result) { static_cast<QDialog*>(m_pWidget)->done(result); }

QWidget* CDialog::GetDlgItem(UINT id) const {
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        if (m_resource.items[index].id == id) {
            return m_items[index];
        }
    }
    return nullptr;
}

void CDialog::WidenWindow(int numerator, int denominator) {
    if (numerator <= denominator) {
        return;
    }
    // A control in a group box widens within the box as the box does.
    for (QWidget* control : m_items) {
        const QRect geometry = control->geometry();
        control->setGeometry(zorvan::MulDiv(geometry.x(), numerator, denominator), geometry.y(),
                             zorvan::MulDiv(geometry.width(), numerator, denominator), geometry.height());
    }
    m_pWidget->setFixedWidth(zorvan::MulDiv(m_pWidget->width(), numerator, denominator));
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (auto* button = dynamic_cast<QRadioButton*>(GetDlgItem(static_cast<UINT>(id)))) {
            // Automatic exclusivity would refuse to uncheck the checked one.
            button->setAutoExclusive(false);
            button->setChecked(id == checkId);
            button->setAutoExclusive(true);
        }
    }
}

int CDialog::GetCheckedRadioButton(int firstId, int lastId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (auto* button = dynamic_cast<QRadioButton*>(GetDlgItem(static_cast<UINT>(id)));
            button && button->isChecked()) {
            return id;
        }
    }
    return 0;
}

BOOL CDialog::Default() {
    // Messages without an event of their own (destroying; erasing, which
    // Qt does as part of painting) need nothing more.
    if (!m_pCurrentEvent) {
        return TRUE;
    }
    return static_cast<zorvan::DialogWindow*>(m_pWidget)->DefaultEvent(m_pCurrentEvent);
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

bool CDialog::OnCommand(UINT id) {
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, id);
    if (!entry) {
        return false;
    }
    (this->*std::get<AFX_PMSG>(entry->handler))();
    return true;
}

bool CDialog::RouteEvent(UINT message, QEvent* event, UINT state) {
    const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0);
    if (!entry) {
        return false;
    }
    QEvent* outerEvent = m_pCurrentEvent;
    m_pCurrentEvent = event;
    if (message == WM_ERASEBKGND) {
        CDC dc(this);
        (this->*std::get<AFX_PMSG_ERASE>(entry->handler))(&dc);
    } else if (message == WM_ACTIVATE) {
        (this->*std::get<AFX_PMSG_ACTIVATE>(entry->handler))(state, nullptr, IsIconic());
    } else {
        (this->*std::get<AFX_PMSG>(entry->handler))();
    }
    m_pCurrentEvent = outerEvent;
    return true;
}

void DDX_Control(CDataExchange* pDX, UINT id, CWnd& control) {
    if (control.GetSafeWidget()) {
        return;  // bound already
    }
    control.Attach(pDX->m_pDlgWnd->GetDlgItem(id));
    pDX->m_pDlgWnd->m_boundControls.push_back(&control);
}

void DDX_Text(CDataExchange* pDX, UINT id, CString& value) {
    zorvan::EditField* field = zorvan::EditFieldOf(pDX->m_pDlgWnd->GetDlgItem(id));
    if (pDX->m_bSaveAndValidate) {
        value = field->Text();
    } else {
        field->SetText(value);
    }
}

void DDX_Check(CDataExchange* pDX, UINT id, int& value) {
    auto* box = static_cast<QCheckBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (pDX->m_bSaveAndValidate) {
        value = box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0;
        return;
    }
    if (value < 0 || value > 2) {
        value = 0;
    }
    box->setTristate(value == 2);
    box->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
}
