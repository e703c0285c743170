#include "platform/cwnd.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QtMath>
#include <cstdlib>

#include "platform/qt/edit_field.h"
#include "platform/qt/line_edit_panel.h"
#include "platform/qt/qt_geometry.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/screen_scale.h"
#include "platform/qt/x11_frame.h"

void CWnd::SetFocus() { m_hWnd->setFocus(Qt::OtherFocusReason); }

void CWnd::SetWindowText(const char* text) {
    if (zorvan::EditField* field = zorvan::EditFieldOf(m_hWnd)) {
        field->SetText(text);
    } else {
        m_hWnd->setWindowTitle(zorvan::ToQString(text));
    }
}

void CWnd::GetWindowText(CString& text) const {
    if (const zorvan::EditField* field = zorvan::EditFieldOf(m_hWnd)) {
        text = field->Text();
    } else {
        text = zorvan::FromQString(m_hWnd->windowTitle());
    }
}

BOOL CWnd::IsIconic() const { return m_hWnd->isMinimized(); }

CMenu CWnd::GetSystemMenu(BOOL /*revert*/) { return CMenu(this); }

// Qt places windows in its logical pixels, which under a scale factor are
// not the screen's: the layer's callers count in the screen's, so that a
// stored position means the same place at any scale. Qt's pixels cannot
// name every screen pixel (at scale 2 no odd one), so on X the frame is put
// on the exact pixel natively, and read back as where it was put while Qt's
// rounded position lies within one of its pixels of it: a window not moved
// since then stores the point it was put at.
void CWnd::GetWindowRect(CRect* rect) const {
    const zorvan::ScreenScale scale = zorvan::ScaleOf(*m_hWnd->screen());
    QRect frame = scale.ToScreenPixels(m_hWnd->frameGeometry());
    const int rounding = scale.scale == 1 ? 0 : qCeil(scale.scale);
    if (m_placedAt && std::abs(frame.x() - m_placedAt->x) <= rounding &&
        std::abs(frame.y() - m_placedAt->y) <= rounding) {
        frame.moveTopLeft(zorvan::ToQPoint(*m_placedAt));
    }
    *rect = zorvan::FromQRect(frame);
}

void CWnd::GetClientRect(CRect* rect) const { *rect = zorvan::FromQRect(m_hWnd->rect()); }

void CWnd::SetWindowPos(const CWnd* /*insertAfter*/, int x, int y, int cx, int cy, UINT flags) {
    const QScreen* screen = zorvan::ScreenAtPixel(QPoint(x, y));
    const zorvan::ScreenScale scale = screen ? zorvan::ScaleOf(*screen) : zorvan::ScreenScale{};
    m_hWnd->move(scale.ToLogicalPixels(QPoint(x, y)));  // a top-level widget's position is that of its frame
    zorvan::MoveX11Frame(*m_hWnd, QPoint(x, y));
    m_placedAt = CPoint{x, y};
    if (!(flags & SWP_NOSIZE)) {
        m_hWnd->resize(QSize(cx, cy) / scale.scale);
    }
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    const QMessageBox::Icon icon = (type & MB_ICONMASK) == MB_ICONEXCLAMATION   ? QMessageBox::Warning
                                   : (type & MB_ICONMASK) == MB_ICONINFORMATION ? QMessageBox::Information
                                                                                : QMessageBox::NoIcon;
    QMessageBox box(icon, zorvan::ToQString(caption), zorvan::ToQString(text), QMessageBox::Ok, m_hWnd);
    // Over a message box the pointer is the box's own, as on any window
    // that does not set one: a wait cursor set for the owner steps aside.
    const HCURSOR ownerCursor = SetCursor(HCURSOR{});
    box.exec();
    SetCursor(ownerCursor);
    m_hWnd->activateWindow();
    return IDOK;
}

void CEdit::SetSel(int start, int end) { zorvan::EditFieldOf(m_hWnd)->SetSelection(start, end); }

void CEdit::ReplaceSel(const char* text) { zorvan::EditFieldOf(m_hWnd)->Insert(zorvan::ToQString(text)); }

void CEdit::Copy() {
    const auto* edit = qobject_cast<const QLineEdit*>(m_hWnd);
    if (edit == nullptr || !edit->hasSelectedText()) {
        return;  // the password field gives nothing out, and there is nothing to copy
    }
    // The text and the hint in one change of the clipboard, so that no
    // manager records the text before it sees the hint.
    auto* data = new QMimeData;
    data->setText(edit->selectedText());
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
}

int CEdit::GetTextShortfall(const char* text) const {
    const auto* edit = static_cast<const QLineEdit*>(m_hWnd);
    const QStyleOptionFrame panel = zorvan::LineEditPanel(*edit, edit->hasFrame());
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit).marginsRemoved(edit->textMargins());
    // A line edit scrolls unless one more pixel, for the cursor, fits after
    // the text and its margins.
    const int available = contents.width() - 2 * zorvan::LineEditSideMargin;
    const int needed = qRound(QFontMetricsF(edit->font()).horizontalAdvance(zorvan::ToQString(text))) + 1;
    return needed - available;
}

// The desktop draws a minimised window from its window icon, background
// included, so there is nothing to erase here.
void CWnd::DefWindowProc(UINT /*message*/, CDC* /*dc*/, int /*lParam*/) {}

void CDC::DrawIcon(int /*x*/, int /*y*/, HICON icon) { m_pWindow->GetSafeHwnd()->setWindowIcon(zorvan::ToQIcon(icon)); }

BOOL CMenu::DeleteMenu(UINT command, UINT /*flags: always by command here*/) {
    QWidget* window = m_pWindow->GetSafeHwnd();
    switch (command) {
    case SC_MAXIMIZE:
        window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        return TRUE;
    case SC_SIZE:
        window->setFixedSize(window->size());
        return TRUE;
    default:
        return FALSE;
    }
}

HCURSOR LoadCursor(const void* /*instance: the system's cursors*/, UINT cursorId) {
    return HCURSOR{cursorId == IDC_WAIT};
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous{QGuiApplication::overrideCursor() != nullptr};
    if (previous.wait) {
        QGuiApplication::restoreOverrideCursor();
    }
    if (cursor.wait) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return previous;
}
