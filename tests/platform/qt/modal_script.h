#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class CDialog;
class QAbstractButton;
class QDialog;
class QWidget;

namespace zorvan::testing {

// Runs a modal dialog the way a user would: `script` runs once the window
// is up and active; if the script leaves it open, Escape ends it. Returns
// DoModal's end code.
int RunModal(CDialog& dialog, const std::function<void(QDialog& window)>& script);

// Arranges for `script` to run on the next dialog titled `title` once it
// is up and active; if the script leaves it open, Escape ends it.
void ScriptNextDialog(const QString& title, const std::function<void(QDialog& window)>& script);

// Waits until `widget`'s window is the active one.
bool WaitUntilActive(QWidget* widget);

// Makes another window active, as the user does by going to another
// application, and then comes back to `window`.
void LeaveAndReturn(QWidget* window);

// A message box answered with OK as soon as it shows.
struct AnsweredMessageBox {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString ownerTitle;  // the caption of the window that owns it
};
// Arranges for the next message box to be answered; `answered` records it.
void AnswerNextMessageBox(AnsweredMessageBox& answered);

// Presses a key on whatever widget has the keyboard focus.
void PressKey(Qt::Key key);

// The ways a user leaves a dialog other than by OK, as the rows of a Qt Test
// table with the column "leaving": "Escape", "close box" and, when a caption
// is given, the button of that caption.
void AddLeavingRows(const char* buttonCaption = nullptr);
// Leaves `window` the way a row of AddLeavingRows names; `button` is the one
// pressed for the button's row.
void Leave(QDialog& window, const QString& leaving, QAbstractButton* button = nullptr);

}  // namespace zorvan::testing
