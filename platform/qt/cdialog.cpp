#include "platform/cdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QRadioButton>

#include "platform/qt/controls.h"
#include "platform/qt/dialog_owner.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/edit_field.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/radio_group.h"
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

namespace zorvan {

// The Qt side of a dialog while DoModal runs it: its window, which hands its
// commands and the events a message map can take to the dialog, and the
// event being routed, which Default hands back to Qt.
struct DialogRun final : DialogOwner {
    DialogRun(CDialog& runDialog, QWidget* owner) : dialog(runDialog), window(*this, owner) {}

    void CreateWindowFromTemplate();
    bool OnCommand(UINT id) override { return dialog.RouteCommand(id); }
    bool RouteEvent(UINT message, QEvent* event, UINT state) override;

    CDialog& dialog;
    DialogWindow window;
    QEvent* currentEvent = nullptr;
};

void DialogRun::CreateWindowFromTemplate() {
    const DialogTemplate& resource = dialog.m_resource;
    std::vector<HWND>& controls = dialog.m_items;
    dialog.m_hWnd = &window;
    const QFont font = DialogFont(resource);
    window.setFont(font);
    const DialogUnits units(font);
    window.setWindowFlags(WindowFlagsFor(resource.style));
    window.setWindowTitle(ToQString(resource.caption));
    // Without a sizing border the size is fixed.
    window.setFixedSize(units.ToPixelsX(resource.cx), units.ToPixelsY(resource.cy));

    // A control goes into the group box that frames it, so that a screen
    // reader names the group with it; the boxes come first to take them.
    // Every other control is created in template order, which is the order
    // of the focus.
    const std::span<const DialogItemTemplate> items = resource.items;
    controls.assign(items.size(), nullptr);
    const auto create = [&](std::size_t index) {
        const std::optional<std::size_t> box = FramingGroupBox(items, index);
        QWidget* parent = box ? controls[*box] : &window;
        const QPoint origin = box ? parent->pos() : QPoint();
        const UINT id = items[index].id;
        controls[index] = CreateControl(items[index], units, parent, origin, [this, id] { dialog.RouteCommand(id); });
    };
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (IsGroupBox(items[index])) {
            create(index);
        }
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!IsGroupBox(items[index])) {
            create(index);
        }
    }

    for (const std::vector<std::size_t>& group : RadioButtonGroups(items)) {
        std::vector<QAbstractButton*> buttons;
        for (const std::size_t index : group) {
            buttons.push_back(static_cast<QAbstractButton*>(controls[index]));
        }
        new RadioGroup(std::move(buttons), &window);
    }
    // A label names its field for the keyboard and for screen readers.
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (const UINT buddy = items[index].buddy) {
            static_cast<QLabel*>(controls[index])->setBuddy(dialog.GetDlgItem(buddy));
        }
    }

    QPoint origin = units.ToPixels(resource.x, resource.y, 0, 0).topLeft();
    if (dialog.m_pParentWnd) {  // an owned dialog counts from its owner's client area
        origin += dialog.m_pParentWnd->GetSafeHwnd()->mapToGlobal(QPoint(0, 0));
    }
    window.move(origin);
}

bool DialogRun::RouteEvent(UINT message, QEvent* event, UINT state) {
    QEvent* outerEvent = currentEvent;
    currentEvent = event;
    const bool routed = dialog.RouteMessage(message, state).has_value();
    currentEvent = outerEvent;
    return routed;
}

}  // namespace zorvan

int CDialog::DoModal() {
    QWidget* owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    zorvan::DialogRun run(*this, owner);
    m_pRun = &run;
    run.CreateWindowFromTemplate();
    zorvan::DialogWindow& window = run.window;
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
    run.RouteEvent(WM_DESTROY, nullptr, 0);
    DetachWindow();
    m_pRun = nullptr;
    if (owner) {
        owner->activateWindow();
    }
    return result;
}

void CDialog::EndDialog(int result) { static_cast<QDialog*>(m_hWnd)->done(result); }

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
    m_hWnd->setFixedWidth(zorvan::MulDiv(m_hWnd->width(), numerator, denominator));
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
    if (!m_pRun || !m_pRun->currentEvent) {
        return TRUE;
    }
    return m_pRun->window.DefaultEvent(m_pRun->currentEvent);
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
