#include "platform/qt/dialog_window.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace zorvan {

namespace {

// The modal window that keeps `window` from taking input: the innermost one
// open, when it is modal to the whole application or `window` owns it.
QWidget* BlockingModalWindow(const QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window) {
        return nullptr;
    }
    if (modal->windowModality() == Qt::ApplicationModal) {
        return modal;
    }
    for (const QWidget* owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == window) {
            return modal;
        }
    }
    return nullptr;
}

}  // namespace

DialogWindow::DialogWindow(DialogOwner& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

void DialogWindow::reject() { m_owner.OnCommand(IDCANCEL); }

void DialogWindow::AllowMaximisedSize() {
    connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    });
}

bool DialogWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ActivationChange:
        // A window under a modal one takes no input, yet a window manager
        // activates it on a click: hand the activation on to the modal
        // window, as Windows does for a disabled owner.
        if (QWidget* modal = BlockingModalWindow(this); modal && isActiveWindow()) {
            modal->raise();
            modal->activateWindow();
            return QDialog::event(event);
        }
        m_owner.RouteEvent(WM_ACTIVATE, event, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE);
        return QDialog::event(event);
    case QEvent::WindowStateChange:
        // The desktop draws a minimised window from its icon: paint it now.
        if (isMinimized()) {
            m_owner.RouteEvent(WM_PAINT, nullptr, 0);
        }
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            setMaximumSize(minimumSize());
        }
        return QDialog::event(event);
    case QEvent::Paint:
        m_owner.RouteEvent(WM_ERASEBKGND, nullptr, 0);
        return m_owner.RouteEvent(WM_PAINT, event, 0) || QDialog::event(event);
    default:
        return QDialog::event(event);
    }
}

}  // namespace zorvan
