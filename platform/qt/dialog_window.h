#pragma once

#include <QDialog>

#include "platform/qt/dialog_owner.h"

namespace zorvan {

// The Qt window of a dialog while it runs: hands its commands, and the
// events a message map can take, to its owner.
class DialogWindow : public QDialog {
public:
    DialogWindow(DialogOwner& owner, QWidget* parent);

    void reject() override;  // Escape and the close box: IDCANCEL
    // A window of fixed size may still be maximised: Qt's own title bar on
    // Wayland offers a maximise button on every window, and a compositor
    // wants a maximised window at the size it gives, or ends the connection
    // and with it the program. So the window takes any size while it is
    // maximised, and its own again when it is not. Called once the window
    // has been shown, when it has the native window this watches.
    void AllowMaximisedSize();
    bool DefaultEvent(QEvent* event) { return QDialog::event(event); }

protected:
    bool event(QEvent* event) override;

private:
    DialogOwner& m_owner;
};

}  // namespace zorvan
