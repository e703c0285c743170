#include "modal_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/cdialog.h"

namespace zorvan::testing {

bool WaitUntilActive(QWidget* widget) {
    return QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); });
}

namespace {

// Runs the script on the window, then ends the window with Escape if the
// script has not ended it.
void RunScript(QDialog* window, const std::function<void(QDialog& window)>& script) {
    const QPointer<QDialog> guard(window);
    script(*window);
    if (guard && guard->isVisible()) {
        QTest::keyClick(guard, Qt::Key_Escape);
    }
}

}  // namespace

int RunModal(CDialog& dialog, const std::function<void(QDialog& window)>& script) {
    QTimer::singleShot(0, [&dialog, &script] {
        auto* window = static_cast<QDialog*>(dialog.GetSafeHwnd());
        if (WaitUntilActive(window)) {
            RunScript(window, script);
        } else {
            QTest::qFail("the dialog never became active", __FILE__, __LINE__);
        }
    });
    return dialog.DoModal();
}

void ScriptNextDialog(const QString& title, const std::function<void(QDialog& window)>& script) {
    QTimer::singleShot(0, [title, script] {
        QDialog* window = nullptr;
        const bool up = QTest::qWaitFor([&] {
            window = qobject_cast<QDialog*>(QApplication::activeWindow());
            return window && window->windowTitle() == title;
        });
        if (up) {
            RunScript(window, script);
        } else {
            QTest::qFail(qPrintable(title + QStringLiteral(" never became active")), __FILE__, __LINE__);
        }
    });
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
        if (!up) {
            return;
        }
        answered.shown = true;
        answered.caption = box->windowTitle();
        answered.text = box->text();
        answered.icon = box->icon();
        answered.ownerTitle = box->parentWidget() ? box->parentWidget()->window()->windowTitle() : QString();
        box->button(QMessageBox::Ok)->click();
    });
}

void PressKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

void AddLeavingRows(const char* buttonCaption) {
    QTest::addColumn<QString>("leaving");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("close box") << QStringLiteral("close box");
    if (buttonCaption) {
        QTest::newRow(buttonCaption) << QString::fromLatin1(buttonCaption);
    }
}

void Leave(QDialog& window, const QString& leaving, QAbstractButton* button) {
    if (leaving == QLatin1String("Escape")) {
        PressKey(Qt::Key_Escape);
    } else if (leaving == QLatin1String("close box")) {
        window.close();
    } else {
        button->click();
    }
}

}  // namespace zorvan::testing
