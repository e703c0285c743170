#pragma once

#include <QDialog>

class CDialog;

// The Qt window of a CDialog while it runs: hands the events a message map
// can take to the dialog object.
class DialogWindow : public QDialog {
public:
    DialogWindow(CDialog& dialog, QWidget* parent);

    void reject() override;  // Escape and the close box: IDCANCEL
    bool DefaultEvent(QEvent* event) { return QDialog::event(event); }

protected:
    bool event(QEvent* event) override;

private:
    CDialog& m_dialog;
};
