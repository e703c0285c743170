#include "modal_script.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/cdialog.h"

bool WaitUntilActive(QWidget* widget) {
    return QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); });
}

int RunModal(CDialog& dialog, const std::function<void(QDialog& window)>& script) {
    QTimer::singleShot(0, [&dialog, &script] {
        auto* window = static_cast<QDialog*>(dialog.GetSafeWidget());
        if (WaitUntilActive(window))
            script(*window);
        else
            QTest::qFail("the dialog never became active", __FILE__, __LINE__);
        if (dialog.GetSafeWidget() && window->isVisible())
            QTest::keyClick(window, Qt::Key_Escape);
    });
    return dialog.DoModal();
}

void LeaveAndReturn(QWidget* window) {
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another application"));
    other.show();
    other.activateWindow();
    QVERIFY(WaitUntilActive(&other));
    window->activateWindow();
    QVERIFY(WaitUntilActive(window));
}

void AnswerNextMessageBox(AnsweredMessageBox& answered) {
    QTimer::singleShot(0, [&answered] {
        QMessageBox* box = nullptr;
        const bool up = QTest::qWaitFor([&box] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && QApplication::activeWindow() == box;
        });
        if (!up)
            return;
        answered.shown = true;
        answered.caption = box->windowTitle();
        answered.text = box->text();
        answered.icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
}

void PressKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
