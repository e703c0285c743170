// The options window, opened from the calculator window's Options button
// and driven as a user drives it, on Qt's offscreen platform.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <array>

#include "modal_script.h"
#include "platform/cwinapp.h"
#include "platform/qt/password_edit.h"
#include "profile_fixture.h"
#include "tests/support/lock_holder.h"
#include "ui/calculator_dlg.h"
#include "ui/resource.h"
#include "wait_for.h"

namespace zorvan {

using testing::AddLeavingRows;
using testing::AnsweredMessageBox;
using testing::AnswerNextMessageBox;
using testing::Leave;
using testing::PressKey;
using testing::ProfilePath;
using testing::ProfileText;
using testing::RemoveProfile;
using testing::RunModal;
using testing::ScriptNextDialog;
using testing::StoredValue;
using testing::WriteProfile;

namespace {

CWinApp theTestApp;

const QString OptionsTitle = QStringLiteral("Zorvan Options");

// The five preferences, in the order the options window copies them.
using Preferences = std::array<int, 5>;  // paste, copy, decrement, clear, use MD5

Preferences PreferencesOf(const CCalculatorDlg& calculator) {
    return {calculator.m_bAutoPaste, calculator.m_bAutoCopy, calculator.m_bAutoDecrement, calculator.m_bAutoClear,
            calculator.m_bUseMd5};
}

void WritePreferences(const Preferences& values) {
    const QByteArray paste = QByteArray::number(values[0]), copy = QByteArray::number(values[1]),
                     decrement = QByteArray::number(values[2]), clear = QByteArray::number(values[3]);
    WriteProfile({{"AutoPaste", paste},
                  {"AutoCopy", copy},
                  {"AutoDecrement", decrement},
                  {"AutoClear", clear},
                  {"Algorithm", values[4] ? "MD5" : "MD4"}});
}

QCheckBox* CheckBox(QDialog& options, const QString& text) {
    for (QCheckBox* box : options.findChildren<QCheckBox*>()) {
        if (box->text() == text) {
            return box;
        }
    }
    return nullptr;
}

QAbstractButton* Button(QDialog& window, const QString& text) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Runs `action`; true when it showed a message box, which is closed then.
bool ShowsMessageBox(const std::function<void()>& action) {
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = true;
            box->reject();
        }
    });
    action();
    QCoreApplication::processEvents();  // the check runs here when no box did
    return shown;
}

// Opens the options window from the calculator and runs `script` in it.
void InOptions(QDialog& calculatorWindow, const std::function<void(QDialog& options)>& script) {
    ScriptNextDialog(OptionsTitle, script);
    Button(calculatorWindow, QStringLiteral("&Options"))->click();
}

// Every control changed from what it showed.
void ChangeEverything(QDialog& options) {
    for (QCheckBox* box : options.findChildren<QCheckBox*>()) {
        box->click();
    }
    QRadioButton* md4 = options.findChild<QRadioButton*>();
    (md4->isChecked() ? static_cast<QAbstractButton*>(Button(options, QStringLiteral("MD&5 (OPIE)"))) : md4)->click();
}

}  // namespace

class OptionsDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { theTestApp.SetProfileName("zorvan.ini"); }

    void init() {
        RemoveProfile();
        QApplication::clipboard()->clear();
    }

    void templateLayout() {
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                QVERIFY(options.minimumSize() == options.maximumSize());
                QVERIFY(!(options.windowFlags() & Qt::WindowMinimizeButtonHint));
                QCOMPARE(options.findChildren<QCheckBox*>().size(), 4);
                QCOMPARE(options.findChildren<QRadioButton*>().size(), 2);
                auto* save = static_cast<QPushButton*>(Button(options, QStringLiteral("&Save")));
                QVERIFY(save->isDefault());
                QVERIFY(!static_cast<QPushButton*>(Button(options, QStringLiteral("&Apply")))->isDefault());
                // The desktop font may be wider than the template's: no text is cut.
                for (QCheckBox* box : options.findChildren<QCheckBox*>()) {
                    QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
                }
                // The first tab stop has the focus.
                QCOMPARE(QApplication::focusWidget(), Button(options, QStringLiteral("MD&4 (S/Key)")));
            });
        });
    }

    // Template order is the tab order, each radio button a stop of its own;
    // the arrow keys move the check round the group.
    void tabOrderAndArrowKeys() {
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                QAbstractButton* md4 = Button(options, QStringLiteral("MD&4 (S/Key)"));
                QAbstractButton* md5 = Button(options, QStringLiteral("MD&5 (OPIE)"));
                const QStringList tabOrder = {"MD&4 (S/Key)",
                                              "MD&5 (OPIE)",
                                              "Auto &Paste Challenge",
                                              "Auto &Copy Response",
                                              "Auto &Decrement Sequence",
                                              "Auto C&lear Password",
                                              "&Save",
                                              "&Apply",
                                              "Cancel",
                                              "A&bout",
                                              "MD&4 (S/Key)"};
                for (const QString& text : tabOrder) {
                    QCOMPARE(QApplication::focusWidget(), Button(options, text));
                    PressKey(Qt::Key_Tab);
                }
                PressKey(Qt::Key_Tab);
                PressKey(Qt::Key_Backtab);
                QCOMPARE(QApplication::focusWidget(), md5);
                PressKey(Qt::Key_Backtab);
                QCOMPARE(QApplication::focusWidget(), md4);
                QVERIFY(md5->isChecked());  // Tab moves the focus alone

                for (const auto& [key, focused] :
                     {std::pair{Qt::Key_Right, md5}, {Qt::Key_Down, md4}, {Qt::Key_Left, md5}, {Qt::Key_Up, md4}}) {
                    PressKey(key);
                    QCOMPARE(QApplication::focusWidget(), focused);
                    QVERIFY(focused->isChecked());
                    QVERIFY(!(focused == md4 ? md5 : md4)->isChecked());
                }
                md4->click();  // a click on the checked one keeps it checked
                QVERIFY(md4->isChecked());
            });
        });
    }

    // For a screen reader each group box holds the buttons it frames.
    void groupBoxesHoldTheirButtons() {
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                const auto groupOf = [&](const QString& text) {
                    QAccessibleInterface* parent =
                        QAccessible::queryAccessibleInterface(Button(options, text))->parent();
                    return parent->role() == QAccessible::Grouping ? parent->text(QAccessible::Name) : QString();
                };
                for (QRadioButton* button : options.findChildren<QRadioButton*>()) {
                    QCOMPARE(groupOf(button->text()), QStringLiteral("Algorithm"));
                    QCOMPARE(QAccessible::queryAccessibleInterface(button)->role(), QAccessible::RadioButton);
                }
                for (QCheckBox* box : options.findChildren<QCheckBox*>()) {
                    QCOMPARE(groupOf(box->text()), QStringLiteral("Preferences"));
                }
                QCOMPARE(groupOf(QStringLiteral("&Save")), QString());
            });
        });
    }

    // While the options window is open the calculator takes no input: when
    // the window manager activates it (a click on it), the options window
    // is made active again and the calculator's activation does not run.
    void calculatorTakesNoInputWhileOpen() {
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            QLineEdit* challenge = window.findChildren<QLineEdit*>()[0];
            challenge->setText(QStringLiteral("otp-md5 1 typed"));
            QApplication::clipboard()->setText(QStringLiteral("otp-md5 42 clipboard"));
            InOptions(window, [&](QDialog& options) {
                window.activateWindow();
                WAIT_COMPARE(QApplication::activeWindow(), &options);
                QTest::qWait(50);
                QCOMPARE(QApplication::activeWindow(), &options);
                QCOMPARE(challenge->text(), QStringLiteral("otp-md5 1 typed"));
                PressKey(Qt::Key_Escape);  // the keyboard is the options window's
                QVERIFY(!options.isVisible());
            });
            // Closing it activates the calculator, which pastes.
            WAIT_COMPARE(challenge->text(), QStringLiteral("otp-md5 42 clipboard"));
        });
    }

    void applyWithoutChangesKeepsPreferences_data() {
        QTest::addColumn<Preferences>("stored");
        QTest::newRow("all off, MD4") << Preferences{0, 0, 0, 0, 0};
        QTest::newRow("all on, MD5") << Preferences{1, 1, 1, 1, 1};
        QTest::newRow("mixed") << Preferences{0, 1, 0, 1, 1};
    }

    void applyWithoutChangesKeepsPreferences() {
        QFETCH(Preferences, stored);
        WritePreferences(stored);
        const QString fileBefore = ProfileText();
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) { Button(options, QStringLiteral("&Apply"))->click(); });
            QCOMPARE(PreferencesOf(calculator), stored);
            QCOMPARE(ProfileText(), fileBefore);  // Apply writes nothing
        });
    }

    // However the window is left without Apply or Save, nothing changes in
    // memory or on disk.
    void leavingWithoutApplyChangesNothing_data() { AddLeavingRows("Cancel"); }

    void leavingWithoutApplyChangesNothing() {
        QFETCH(QString, leaving);
        const Preferences stored{1, 0, 1, 0, 1};
        WritePreferences(stored);
        const QString fileBefore = ProfileText();
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                ChangeEverything(options);
                Leave(options, leaving, Button(options, QStringLiteral("Cancel")));
                QVERIFY(!options.isVisible());
            });
            QCOMPARE(PreferencesOf(calculator), stored);
            QCOMPARE(ProfileText(), fileBefore);
        });
    }

    // A second visit shows what the first applied, not what the file holds;
    // the next start goes back to the file.
    void applyActsForThisRunOnly() {
        WritePreferences({0, 1, 0, 0, 1});
        const QString fileBefore = ProfileText();
        {
            CCalculatorDlg calculator;
            RunModal(calculator, [&](QDialog& window) {
                InOptions(window, [&](QDialog& options) {
                    ChangeEverything(options);
                    Button(options, QStringLiteral("&Apply"))->click();
                });
                QCOMPARE(PreferencesOf(calculator), Preferences({1, 0, 1, 1, 0}));
                InOptions(window, [&](QDialog& options) {
                    QVERIFY(CheckBox(options, QStringLiteral("Auto &Paste Challenge"))->isChecked());
                    QVERIFY(!CheckBox(options, QStringLiteral("Auto &Copy Response"))->isChecked());
                    QVERIFY(CheckBox(options, QStringLiteral("Auto &Decrement Sequence"))->isChecked());
                    QVERIFY(CheckBox(options, QStringLiteral("Auto C&lear Password"))->isChecked());
                    QVERIFY(Button(options, QStringLiteral("MD&4 (S/Key)"))->isChecked());
                });
                // The applied auto decrement and MD4 act at once.
                window.findChildren<QLineEdit*>()[0]->setText(QStringLiteral("99 alpha1"));
                window.findChild<PasswordEdit*>()->SetText("AbCdEfGhIjK");
                Button(window, QStringLiteral("&Compute"))->click();
                QCOMPARE(window.findChildren<QLineEdit*>()[0]->text(), QStringLiteral("otp-md4 98 alpha1"));
                QCOMPARE(window.findChildren<QLineEdit*>()[1]->text(), QStringLiteral("roil free cog hunk wait coca"));
            });
        }
        CCalculatorDlg nextStart;
        RunModal(nextStart, [&](QDialog&) { QCOMPARE(PreferencesOf(nextStart), Preferences({0, 1, 0, 0, 1})); });
    }

    // Save writes all five keys, changed or not, in this order.
    void saveWritesAllFiveKeys_data() {
        QTest::addColumn<bool>("chooseMd4");
        QTest::addColumn<QString>("algorithm");
        QTest::newRow("nothing changed") << false << "MD5";
        QTest::newRow("MD4 chosen") << true << "MD4";
    }

    void saveWritesAllFiveKeys() {
        QFETCH(bool, chooseMd4);
        QFETCH(QString, algorithm);
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                if (chooseMd4) {
                    Button(options, QStringLiteral("MD&4 (S/Key)"))->click();
                }
                Button(options, QStringLiteral("&Save"))->click();
            });
            QCOMPARE(ProfileText(), QStringLiteral("[Defaults]\nAutoCopy=1\nAutoPaste=1\nAutoDecrement=0\nAutoClear=0\n"
                                                   "Algorithm=") +
                                        algorithm + QStringLiteral("\n"));
            QCOMPARE(calculator.m_bUseMd5, chooseMd4 ? 0 : 1);
        });
    }

    // A Save that cannot write the profile file says so in a message box of
    // the options window's own, and still applies the choices for this run.
    // The calculator's own writes, which follow, fail silently.
    void saveThatCannotWriteSaysSo() {
        QVERIFY(QDir().mkpath(ProfilePath()));  // a directory where the file would be
        const auto removeDirectory = qScopeGuard([] { QDir(ProfilePath()).removeRecursively(); });
        AnsweredMessageBox box;
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                Button(options, QStringLiteral("MD&4 (S/Key)"))->click();
                AnswerNextMessageBox(box);
                Button(options, QStringLiteral("&Save"))->click();
                QVERIFY(!options.isVisible());
            });
            QVERIFY(box.shown);
            QCOMPARE(box.caption, QStringLiteral("Error"));
            QCOMPARE(box.text, QStringLiteral("The settings could not be saved to %1.").arg(ProfilePath()));
            QCOMPARE(box.icon, QMessageBox::Warning);
            QCOMPARE(box.ownerTitle, OptionsTitle);
            QCOMPARE(calculator.m_bUseMd5, 0);

            window.findChildren<QLineEdit*>()[0]->setText(QStringLiteral("otp-md5 5 silent"));
            QVERIFY(!ShowsMessageBox([&] { Button(window, QStringLiteral("&Compute"))->click(); }));
            QCOMPARE(window.findChildren<QLineEdit*>()[1]->text().count(u' '), 5);  // computed
        });
        QVERIFY(QFileInfo(ProfilePath()).isDir());
    }

    // Another copy holding the profile file's lock costs Save one wait for
    // its five keys, not one each, and Save says it could not save.
    void saveWhileAnotherCopyHoldsTheLockWaitsOnceAndSaysSo() {
        WriteProfile({{"AutoCopy", "1"}});
        const testing::LockHolder holder((ProfilePath() + QStringLiteral(".lock")).toStdString());
        QVERIFY(holder.Held());
        AnsweredMessageBox box;
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                AnswerNextMessageBox(box);
                QElapsedTimer save;
                save.start();
                Button(options, QStringLiteral("&Save"))->click();
                // One wait of 2 s; a wait per key took 10 s.
                QCOMPARE_LT(save.elapsed(), 4000);
            });
            QVERIFY(box.shown);
            QCOMPARE(box.text, QStringLiteral("The settings could not be saved to %1.").arg(ProfilePath()));
        });
        QCOMPARE(ProfileText(), QStringLiteral("[Defaults]\nAutoCopy=1\n"));
    }

    // Enter on a check box or radio button saves: Save is the default button.
    void enterOnCheckBoxSaves() {
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                QCheckBox* clear = CheckBox(options, QStringLiteral("Auto C&lear Password"));
                clear->setFocus();
                QTest::keyClick(clear, Qt::Key_Space);
                PressKey(Qt::Key_Return);
                QVERIFY(!options.isVisible());
            });
            QCOMPARE(calculator.m_bAutoClear, 1);
            QCOMPARE(StoredValue("AutoClear"), QStringLiteral("1"));
        });
    }

    // A stored 2 shows as the indeterminate state and goes back as the box
    // then reports it; any other value outside 0 and 1 shows unchecked and
    // is stored as 0.
    void valuesOutsideZeroAndOne() {
        WriteProfile({{"AutoCopy", "2"}, {"AutoClear", "5"}, {"AutoDecrement", "2"}});
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                QCOMPARE(CheckBox(options, QStringLiteral("Auto &Copy Response"))->checkState(), Qt::PartiallyChecked);
                QCOMPARE(CheckBox(options, QStringLiteral("Auto C&lear Password"))->checkState(), Qt::Unchecked);
                CheckBox(options, QStringLiteral("Auto &Decrement Sequence"))->click();
                Button(options, QStringLiteral("&Save"))->click();
            });
            QCOMPARE(calculator.m_bAutoCopy, 2);
            QCOMPARE(calculator.m_bAutoClear, 0);
            QCOMPARE(calculator.m_bAutoDecrement, 1);
            QCOMPARE(StoredValue("AutoCopy"), QStringLiteral("2"));
            QCOMPARE(StoredValue("AutoClear"), QStringLiteral("0"));
        });
    }

    // Closing the options window activates the calculator again: the
    // challenge field has the focus, and a just-enabled auto paste pastes.
    void closingActivatesTheCalculator() {
        WriteProfile({{"AutoPaste", "0"}});
        QApplication::clipboard()->setText(QStringLiteral("otp-md5 42 fresh1"));
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            QLineEdit* challenge = window.findChildren<QLineEdit*>()[0];
            QCOMPARE(challenge->text(), QString());
            InOptions(window, [&](QDialog& options) {
                CheckBox(options, QStringLiteral("Auto &Paste Challenge"))->click();
                Button(options, QStringLiteral("&Apply"))->click();
            });
            WAIT_COMPARE(challenge->text(), QStringLiteral("otp-md5 42 fresh1"));
            QCOMPARE(QApplication::focusWidget(), challenge);
            QCOMPARE(challenge->selectedText(), challenge->text());
        });
    }

    void aboutBox() {
        CCalculatorDlg calculator;
        RunModal(calculator, [&](QDialog& window) {
            InOptions(window, [&](QDialog& options) {
                AnsweredMessageBox box;
                AnswerNextMessageBox(box);
                Button(options, QStringLiteral("A&bout"))->click();
                QVERIFY(box.shown);
                QCOMPARE(box.caption, QStringLiteral("Zorvan v" ZORVAN_VERSION));
                QCOMPARE(box.icon, QMessageBox::Information);
                const QStringList lines = box.text.split(u'\n');
                QCOMPARE(lines.size(), 4);
                QCOMPARE(lines[0], QStringLiteral("OPIE S/Key Calculator"));
                QVERIFY(lines[1].startsWith(QStringLiteral("by ")));
                QCOMPARE(lines[3], QStringLiteral("Contact: " ZORVAN_CONTACT));
                QVERIFY(options.isVisible());
                WAIT_COMPARE(QApplication::activeWindow(), &options);
            });
        });
    }
};

}  // namespace zorvan

QTEST_MAIN(zorvan::OptionsDlgTest)
#include "options_dlg_test.moc"
