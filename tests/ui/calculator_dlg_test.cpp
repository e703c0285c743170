// The calculator window, driven as a user drives it, on Qt's offscreen
// platform. Responses are those of RFC 2289's test vectors.

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <string>

#include "engine/challenge.h"
#include "engine/six_words.h"
#include "modal_script.h"
#include "platform/cwinapp.h"
#include "platform/font_metrics.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/password_edit.h"
#include "profile_fixture.h"
#include "tests/support/lock_holder.h"
#include "ui/calculator_dlg.h"
#include "ui/resource.h"
#include "ui/widest_response.h"
#include "wait_for.h"

namespace zorvan {

using testing::AddLeavingRows;
using testing::AnsweredMessageBox;
using testing::AnswerNextMessageBox;
using testing::Leave;
using testing::LeaveAndReturn;
using testing::PressKey;
using testing::ProfilePath;
using testing::ProfileText;
using testing::RemoveProfile;
using testing::RunModal;
using testing::StoredValue;
using testing::WriteProfile;

namespace {

CWinApp theTestApp;

constexpr const char* ClipboardBefore = "text the user copied earlier";

QLineEdit* Edit(CDialog& dialog, UINT id) { return static_cast<QLineEdit*>(dialog.GetDlgItem(id)); }

PasswordEdit* Password(CDialog& dialog) { return static_cast<PasswordEdit*>(dialog.GetDlgItem(IDC_PASSWORD)); }

QPushButton* Button(CDialog& dialog, UINT id) { return static_cast<QPushButton*>(dialog.GetDlgItem(id)); }

QString ClipboardText() { return QApplication::clipboard()->text(); }

// The widest response as a control in `font` measures it.
QString WidestResponseIn(const QFont& font) {
    QWidget control;
    control.setFont(font);
    CWnd window;
    window.Attach(&control);
    return QString::fromStdString(WidestResponse(CFontMetrics(window)));
}

// The field has the keyboard focus and all its text is selected.
bool FocusedWithAllSelected(QLineEdit* edit) {
    return QApplication::focusWidget() == edit && edit->selectedText() == edit->text();
}

// Types over the field's text, key by key; a letter beyond ASCII comes as
// the text of its key, as from a keyboard layout that has it.
void Type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(field, character.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(field, &press);
        }
    }
}

// The desktop fonts the window is measured in: Qt's fallback at the sizes
// desktops set.
void AddDesktopFontRows() {
    QTest::addColumn<int>("pointSize");
    QTest::newRow("DejaVu Sans 9") << 9;
    QTest::newRow("DejaVu Sans 10") << 10;
    QTest::newRow("DejaVu Sans 11") << 11;
}

QFont DesktopFont(int pointSize) { return QFont(QStringLiteral("DejaVu Sans"), pointSize); }

}  // namespace

class CalculatorDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        theTestApp.SetProfileName("zorvan.ini");
        m_applicationFont = QApplication::font();
    }

    void cleanup() { QApplication::setFont(m_applicationFont); }

    void init() {
        RemoveProfile();
        QApplication::clipboard()->setText(QString::fromLatin1(ClipboardBefore));
    }

    void firstStartWithoutProfile_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("challengeShown");
        // clang-format off
        QTest::newRow("clipboard holds other text") << ClipboardBefore << "";
        QTest::newRow("clipboard holds a challenge") << "otp-md5 499 ke1234" << "otp-md5 499 ke1234";
        // clang-format on
    }

    void firstStartWithoutProfile() {
        QFETCH(QString, clipboard);
        QFETCH(QString, challengeShown);
        QApplication::clipboard()->setText(clipboard);
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            QCOMPARE(window.frameGeometry().topLeft(), QPoint(20, 20));
            QCOMPARE(window.windowTitle(), QStringLiteral("Zorvan"));
            QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
            QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
            QCOMPARE(window.minimumSize(), window.maximumSize());
            QCOMPARE(dialog.m_bAutoPaste, 1);
            QCOMPARE(dialog.m_bAutoCopy, 1);
            QCOMPARE(dialog.m_bAutoDecrement, 0);
            QCOMPARE(dialog.m_bAutoClear, 0);
            QCOMPARE(dialog.m_bUseMd5, 1);
            QCOMPARE(Edit(dialog, IDC_CHALLENGE)->text(), challengeShown);
            QVERIFY(FocusedWithAllSelected(Edit(dialog, IDC_CHALLENGE)));
            QCOMPARE(ProfileText(), QString());  // nothing is written before the end
        });
        QCOMPARE(StoredValue("X"), QStringLiteral("20"));
        QCOMPARE(StoredValue("Y"), QStringLiteral("20"));
    }

    // On every return to the window an accepted challenge on the clipboard
    // replaces the challenge field's whole text; anything else, a response
    // among them, leaves it as it is.
    void autoPasteOnActivation_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("challengeAfter");
        // clang-format off
        QTest::newRow("accepted challenge") << "otp-md4 12 seed7" << "otp-md4 12 seed7";
        QTest::newRow("challenge copied with its line end") << "otp-md4 12 seed7\n" << "otp-md4 12 seed7";
        QTest::newRow("six-word response") << "ease oil fum cure awry avis" << "otp-md5 1 test";
        QTest::newRow("sequence number 0") << "otp-md5 0 test" << "otp-md5 1 test";
        // clang-format on
        // A text of more than 65,536 characters is no challenge, whatever
        // blanks surround it.
        const QString padded = QStringLiteral("otp-md4 12 seed7").leftJustified(65536);
        QTest::newRow("challenge in 65,536 characters") << padded << padded;
        QTest::newRow("challenge in 65,537 characters") << padded + QLatin1Char(' ') << "otp-md5 1 test";
        const QString megabyte(1 << 20, QLatin1Char(' '));
        QTest::newRow("challenge in megabytes of blanks")
            << megabyte + QStringLiteral("otp-md4 12 seed7") + megabyte << "otp-md5 1 test";
    }

    void autoPasteOnActivation() {
        QFETCH(QString, clipboard);
        QFETCH(QString, challengeAfter);
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            QLineEdit* challenge = Edit(dialog, IDC_CHALLENGE);
            Type(challenge, QStringLiteral("otp-md5 1 test"));
            QApplication::clipboard()->setText(clipboard);
            LeaveAndReturn(&window);
            QCOMPARE(challenge->text(), challengeAfter);
            QVERIFY(FocusedWithAllSelected(challenge));
        });
    }

    void computation_data() {
        QTest::addColumn<int>("autoClear");
        QTest::addColumn<int>("autoDecrement");
        QTest::addColumn<int>("autoCopy");
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QString>("challenge");
        QTest::addColumn<QString>("passPhrase");
        QTest::addColumn<QString>("response");  // empty: the computation fails
        QTest::addColumn<QString>("challengeAfter");

        // clang-format off
        QTest::newRow("MD5, every action off") << 0 << 0 << 0 << "MD5" << "otp-md5 1 test"
                                               << "This is a test." << "ease oil fum cure awry avis"
                                               << "otp-md5 1 test";
        QTest::newRow("MD4, every action on") << 1 << 1 << 1 << "MD5" << "OTP-MD4 1 test" << "This is a test."
                                              << "card sad mini rye col kin" << "otp-md4 0 test";
        QTest::newRow("no algorithm word, MD5 preferred")
            << 0 << 1 << 1 << "MD5" << "  99   alpha1  extra words " << "AbCdEfGhIjK"
            << "bode hop jake stow jut rap" << "otp-md5 98 alpha1";
        QTest::newRow("no algorithm word, md5 in lower case gives MD4")
            << 0 << 0 << 1 << "md5" << "99 alpha1" << "AbCdEfGhIjK" << "roil free cog hunk wait coca"
            << "99 alpha1";
        QTest::newRow("flags stored as 5 are on") << 5 << 5 << 5 << "MD5" << "otp-md5 99 alpha1" << "AbCdEfGhIjK"
                                                  << "bode hop jake stow jut rap" << "otp-md5 98 alpha1";
        QTest::newRow("refused, auto clear on") << 1 << 1 << 1 << "MD5" << "otp-md5 0 test" << "This is a test."
                                                << "" << "otp-md5 0 test";
        QTest::newRow("refused, auto clear off") << 0 << 1 << 1 << "MD5" << "otp-md5 test" << "This is a test."
                                                 << "" << "otp-md5 test";
        // clang-format on
    }

    void computation() {
        QFETCH(int, autoClear);
        QFETCH(int, autoDecrement);
        QFETCH(int, autoCopy);
        QFETCH(QString, algorithm);
        QFETCH(QString, challenge);
        QFETCH(QString, passPhrase);
        QFETCH(QString, response);
        QFETCH(QString, challengeAfter);
        const QByteArray clear = QByteArray::number(autoClear), decrement = QByteArray::number(autoDecrement),
                         copy = QByteArray::number(autoCopy), algorithmText = algorithm.toLatin1();
        WriteProfile({{"AutoPaste", "0"},
                      {"AutoClear", clear},
                      {"AutoDecrement", decrement},
                      {"AutoCopy", copy},
                      {"Algorithm", algorithmText}});
        const bool succeeds = !response.isEmpty();
        const bool cleared = autoClear != 0;

        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            QLineEdit* challengeEdit = Edit(dialog, IDC_CHALLENGE);
            PasswordEdit* passwordEdit = Password(dialog);
            QLineEdit* responseEdit = Edit(dialog, IDC_RESPONSE);
            Type(challengeEdit, challenge);
            Type(passwordEdit, passPhrase);
            AnsweredMessageBox box;
            if (!succeeds) {
                AnswerNextMessageBox(box);
            }
            Button(dialog, IDOK)->click();

            QCOMPARE(QString::fromUtf8(passwordEdit->Text().GetString()), cleared ? QString() : passPhrase);
            QCOMPARE(QString::fromLocal8Bit(dialog.m_password.GetString()), cleared ? QString() : passPhrase);
            QCOMPARE(challengeEdit->text(), challengeAfter);
            if (succeeds) {
                QVERIFY(!box.shown);
                QCOMPARE(responseEdit->text(), response);
                QVERIFY(FocusedWithAllSelected(responseEdit));
                QCOMPARE(ClipboardText(), autoCopy ? response : QString::fromLatin1(ClipboardBefore));
                // Clipboard managers keep the copied response out of their history.
                QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")),
                         autoCopy ? QByteArray("secret") : QByteArray());
                QCOMPARE(StoredValue("Challenge"), challengeAfter);
            } else {
                QVERIFY(box.shown);
                QCOMPARE(box.caption, QStringLiteral("Error"));
                QCOMPARE(box.text, QStringLiteral("Invalid OTP challenge."));
                QCOMPARE(box.icon, QMessageBox::Warning);
                QCOMPARE(responseEdit->text(), QString());
                // Closing the message box gives the window back its focus.
                WAIT_VERIFY(FocusedWithAllSelected(challengeEdit));
                QCOMPARE(ClipboardText(), QString::fromLatin1(ClipboardBefore));
                QCOMPARE(StoredValue("Challenge"), QStringLiteral("(absent)"));
            }
            QVERIFY(QApplication::overrideCursor() == nullptr);
        });
    }

    // While the "Error" box is open the calculator takes no input: when the
    // window manager activates it (a click on it), the box is made active
    // again and the calculator's activation does not run.
    void calculatorTakesNoInputUnderTheErrorBox() {
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            QLineEdit* challenge = Edit(dialog, IDC_CHALLENGE);
            Type(challenge, QStringLiteral("otp-md5 0 refused"));
            QApplication::clipboard()->setText(QStringLiteral("otp-md5 42 clipboard"));
            bool boxKeptTheInput = false;
            QString challengeUnderTheBox;
            QTimer::singleShot(0, [&] {
                QWidget* box = nullptr;
                if (!QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; })) {
                    return;
                }
                window.activateWindow();
                boxKeptTheInput = QTest::qWaitFor([&] { return QApplication::activeWindow() == box; });
                QTest::qWait(50);
                boxKeptTheInput = boxKeptTheInput && QApplication::activeWindow() == box;
                challengeUnderTheBox = challenge->text();
                if (boxKeptTheInput) {
                    PressKey(Qt::Key_Return);  // the keyboard is the box's
                } else {
                    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                }
            });
            Button(dialog, IDOK)->click();
            QVERIFY(boxKeptTheInput);
            QCOMPARE(challengeUnderTheBox, QStringLiteral("otp-md5 0 refused"));
            // Closing the box activates the calculator, which pastes.
            WAIT_COMPARE(challenge->text(), QStringLiteral("otp-md5 42 clipboard"));
        });
    }

    // However long a pasted challenge is, the whole of it is computed and
    // rewritten.
    void longChallengeIsComputedWhole() {
        WriteProfile({{"AutoDecrement", "1"}});
        const std::string seed(40000, 's');
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            QApplication::clipboard()->setText(QString::fromStdString("otp-md5 5 " + seed));
            LeaveAndReturn(&window);
            Type(Password(dialog), QStringLiteral("pass phrase"));
            Button(dialog, IDOK)->click();
            QCOMPARE(Edit(dialog, IDC_CHALLENGE)->text(), QString::fromStdString("otp-md5 4 " + seed));
            const std::string response =
                ComputeResponse(("otp-md5 5 " + seed).c_str(), "pass phrase", MD5, false).response;
            QCOMPARE(Edit(dialog, IDC_RESPONSE)->text(), QString::fromStdString(response).toLower());
        });
    }

    // A profile file that another process keeps locked holds up the window
    // only a short while: the challenge is not stored, and the response
    // shows. The other process lets go after 8 s, too late to matter.
    void lockedProfileStillShowsTheResponse() {
        WriteProfile({{"AutoPaste", "0"}, {"AutoCopy", "0"}});
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            const testing::LockHolder holder((ProfilePath() + QStringLiteral(".lock")).toStdString(),
                                             std::chrono::seconds(8));
            QVERIFY(holder.Held());
            Type(Edit(dialog, IDC_CHALLENGE), QStringLiteral("otp-md5 1 test"));
            Type(Password(dialog), QStringLiteral("This is a test."));
            Button(dialog, IDOK)->click();
            QCOMPARE(Edit(dialog, IDC_RESPONSE)->text(), QStringLiteral("ease oil fum cure awry avis"));
            QCOMPARE(StoredValue("Challenge"), QStringLiteral("(absent)"));
        });
    }

    // Computing, going to another application and coming back leaves the
    // challenge alone: the clipboard holds the response, which is refused.
    void responseOnClipboardIsNotPasted() {
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            Type(Edit(dialog, IDC_CHALLENGE), QStringLiteral("otp-md5 1 test"));
            Type(Password(dialog), QStringLiteral("This is a test."));
            Button(dialog, IDOK)->click();
            QCOMPARE(ClipboardText(), QStringLiteral("ease oil fum cure awry avis"));
            LeaveAndReturn(&window);
            QCOMPARE(Edit(dialog, IDC_CHALLENGE)->text(), QStringLiteral("otp-md5 1 test"));
        });
    }

    void enterComputesInEitherField_data() {
        QTest::addColumn<UINT>("field");
        QTest::newRow("challenge field") << IDC_CHALLENGE;
        QTest::newRow("password field") << IDC_PASSWORD;
    }

    void enterComputesInEitherField() {
        QFETCH(UINT, field);
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            Type(Password(dialog), QStringLiteral("This is a test."));
            Type(Edit(dialog, IDC_CHALLENGE), QStringLiteral("otp-md5 1 test"));
            dialog.GetDlgItem(field)->setFocus();
            PressKey(Qt::Key_Return);
            QCOMPARE(Edit(dialog, IDC_RESPONSE)->text(), QStringLiteral("ease oil fum cure awry avis"));
        });
    }

    // Escape, Exit and the close box end the run; the window's position is
    // stored then, -8 included, and not before.
    void endingStoresPosition_data() { AddLeavingRows("Exit"); }

    void endingStoresPosition() {
        QFETCH(QString, leaving);
        WriteProfile({{"X", "-8"}, {"Y", "40"}});
        CCalculatorDlg dialog;
        const int result = RunModal(dialog, [&](QDialog& window) {
            QCOMPARE(window.frameGeometry().topLeft(), QPoint(-8, 40));
            window.move(30, 50);
            Leave(window, leaving, Button(dialog, IDCANCEL));
        });
        QCOMPARE(result, int(IDCANCEL));
        QCOMPARE(StoredValue("X"), QStringLiteral("30"));
        QCOMPARE(StoredValue("Y"), QStringLiteral("50"));
    }

    // Another copy holding the profile file's lock costs the window's end
    // one wait for X and Y together, not one each; neither is stored, and
    // nothing is said.
    void endingWhileAnotherCopyHoldsTheLockWaitsOnce() {
        WriteProfile({{"X", "-8"}, {"Y", "40"}});
        const testing::LockHolder holder((ProfilePath() + QStringLiteral(".lock")).toStdString());
        QVERIFY(holder.Held());
        QElapsedTimer ending;
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            window.move(30, 50);
            ending.start();
            PressKey(Qt::Key_Escape);
        });
        // One wait of 2 s; a wait per key took 4 s.
        QCOMPARE_LT(ending.elapsed(), 3500);
        QCOMPARE(StoredValue("X"), QStringLiteral("-8"));
        QCOMPARE(StoredValue("Y"), QStringLiteral("40"));
    }

    // A stored point at which no part of the window would be on a screen
    // opens the window at 20, 20 instead; the file keeps the point until the
    // window closes.
    void unreachablePositionOpensAtDefault() {
        WriteProfile({{"X", "-5000"}, {"Y", "3000"}});
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            const QPoint primary = QGuiApplication::primaryScreen()->geometry().topLeft();
            QCOMPARE(window.frameGeometry().topLeft(), primary + QPoint(20, 20));
            QCOMPARE(StoredValue("X"), QStringLiteral("-5000"));
        });
        QCOMPARE(StoredValue("X"), QStringLiteral("20"));
    }

    // With auto paste off the challenge of the last computation, rewritten
    // by auto decrement, is in the challenge field at the next start.
    void storedChallengeComesBack() {
        WriteProfile({{"AutoPaste", "0"}, {"AutoDecrement", "1"}});
        {
            CCalculatorDlg dialog;
            RunModal(dialog, [&](QDialog&) {
                QCOMPARE(Edit(dialog, IDC_CHALLENGE)->text(), QString());
                Type(Edit(dialog, IDC_CHALLENGE), QStringLiteral("otp-md5 99 alpha1"));
                Button(dialog, IDOK)->click();
            });
        }
        QApplication::clipboard()->setText(QStringLiteral("otp-md4 5 other"));  // not read: auto paste is off
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            QCOMPARE(Edit(dialog, IDC_CHALLENGE)->text(), QStringLiteral("otp-md5 98 alpha1"));
            QVERIFY(FocusedWithAllSelected(Edit(dialog, IDC_CHALLENGE)));
        });
    }

    // With auto paste on, the stored challenge is not read.
    void storedChallengeIgnoredWithAutoPaste() {
        WriteProfile({{"AutoPaste", "1"}, {"Challenge", "otp-md5 98 alpha1"}});
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog&) { QCOMPARE(Edit(dialog, IDC_CHALLENGE)->text(), QString()); });
    }

    // The pass phrase reaches the engine as the desktop's 8-bit bytes, the
    // same bytes a UTF-8 terminal passes; the password field gives nothing
    // to the clipboard, and cutting only deletes.
    void passPhraseStaysInItsField() {
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            PasswordEdit* password = Password(dialog);
            Type(password, QStringLiteral("p\u00e4ss phr\u00e4se"));
            password->SetSelection(0, -1);
            QTest::keyClick(password, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(password, Qt::Key_X, Qt::ControlModifier);
            QCOMPARE(ClipboardText(), QString::fromLatin1(ClipboardBefore));
            QCOMPARE(password->CharacterCount(), 0);
            Type(password, QStringLiteral("p\u00e4ss phr\u00e4se"));
            AnsweredMessageBox box;
            AnswerNextMessageBox(box);
            Button(dialog, IDOK)->click();  // the empty challenge is refused
        });
        QCOMPARE(QByteArray(dialog.m_password), QByteArray("p\xc3\xa4ss phr\xc3\xa4se"));
    }

    // Tab runs challenge, password, Compute, Options, Exit: the response
    // field is no tab stop.
    void tabOrder() {
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            QList<QWidget*> visited;
            for (int step = 0; step < 5; ++step) {
                visited.append(QApplication::focusWidget());
                PressKey(Qt::Key_Tab);
            }
            QCOMPARE(visited, QList<QWidget*>({dialog.GetDlgItem(IDC_CHALLENGE), dialog.GetDlgItem(IDC_PASSWORD),
                                               dialog.GetDlgItem(IDOK), dialog.GetDlgItem(IDC_OPTIONS),
                                               dialog.GetDlgItem(IDCANCEL)}));
            QCOMPARE(QApplication::focusWidget(), dialog.GetDlgItem(IDC_CHALLENGE));
        });
    }

    // Minimised, the window is drawn as icon 2.
    void minimisedWindowShowsTheKeyIcon() {
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            QVERIFY(window.windowIcon().isNull());  // the tests set no application icon
            window.showMinimized();
            WAIT_VERIFY(!window.windowIcon().isNull());
            QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>({QSize(32, 32)}));
        });
    }

    // Whichever words a response has, six of the widest word are at least
    // as wide, measured as the field measures text: whole and in lower case.
    void widestResponse_data() { AddDesktopFontRows(); }

    void widestResponse() {
        QFETCH(int, pointSize);
        const QFontMetricsF metrics(DesktopFont(pointSize));
        const QString widest = WidestResponseIn(DesktopFont(pointSize));
        QVERIFY2(QRegularExpression(QStringLiteral("^([a-z]{1,4})( \\1){5}$")).match(widest).hasMatch(),
                 qPrintable(widest));
        const qreal widestWidth = metrics.horizontalAdvance(widest);
        for (const char* cell : SixWordDictionary) {
            const QString word = QString::fromLatin1(cell, static_cast<qsizetype>(strnlen(cell, 4))).toLower();
            QVERIFY2(metrics.horizontalAdvance(QStringList(6, word).join(u' ')) <= widestWidth, qPrintable(word));
        }
    }

    // The measure that rules words out by their letters' widths finds the
    // word that measuring every word finds, in each font installed (the
    // desktop's usual ones first, skipped where missing), at the sizes
    // desktops set.
    void widestResponseIsTheWidestMeasured_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QStringList families{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                             QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans Mono")};
        for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
            if (!families.contains(family)) {
                families.append(family);
            }
        }
        for (const QString& family : families) {
            for (const int pointSize : {9, 10, 11, 14}) {
                QTest::addRow("%s %d", qPrintable(family), pointSize) << family << pointSize;
            }
        }
    }

    void widestResponseIsTheWidestMeasured() {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        if (!QFontDatabase::families().contains(family)) {
            QSKIP("the font is not installed");
        }
        const QFontMetricsF metrics(QFont(family, pointSize));
        QString widest;
        qreal widestWidth = -1;
        for (const char* cell : SixWordDictionary) {
            const QString word = QString::fromLatin1(cell, static_cast<qsizetype>(strnlen(cell, 4))).toLower();
            const qreal width = metrics.horizontalAdvance(word);
            if (width > widestWidth) {
                widestWidth = width;
                widest = word;
            }
        }
        QCOMPARE(WidestResponseIn(QFont(family, pointSize)), QStringList(6, widest).join(u' '));
    }

    // In the desktop's font the window widens until the widest response
    // fits its field with not a pixel to spare, and keeps the template's
    // proportions: the fields stay aligned and the window grows as the
    // field does.
    void everyResponseShowsWhole_data() { AddDesktopFontRows(); }

    void everyResponseShowsWhole() {
        QFETCH(int, pointSize);
        QApplication::setFont(DesktopFont(pointSize));
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            QLineEdit* response = Edit(dialog, IDC_RESPONSE);
            const std::string widest = WidestResponse(CFontMetrics(dialog.m_responseEdit));
            QCOMPARE(dialog.m_responseEdit.GetTextShortfall(widest.c_str()), 0);
            for (const UINT id : {IDC_CHALLENGE, IDC_PASSWORD}) {
                QCOMPARE(dialog.GetDlgItem(id)->x(), response->x());
                QCOMPARE(dialog.GetDlgItem(id)->width(), response->width());
            }
            const DialogUnits units(QApplication::font());
            QVERIFY(response->width() > units.ToPixelsX(106));
            QCOMPARE(window.width(), MulDiv(units.ToPixelsX(156), response->width(), units.ToPixelsX(106)));
        });
    }

    void responseFieldIsReadOnlyAndLowerCase() {
        CCalculatorDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            QLineEdit* response = Edit(dialog, IDC_RESPONSE);
            QVERIFY(response->isReadOnly());
            QCOMPARE(response->focusPolicy(), Qt::ClickFocus);  // no tab stop
            dialog.m_responseEdit.SetWindowText("CARD SAD MINI");
            QCOMPARE(response->text(), QStringLiteral("card sad mini"));
        });
    }

private:
    QFont m_applicationFont;
};

}  // namespace zorvan

QTEST_MAIN(zorvan::CalculatorDlgTest)
#include "calculator_dlg_test.moc"
