// The window layer on its own: a small dialog of every control kind, and
// the layer's plain decisions.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <initializer_list>

#include "modal_script.h"
#include "platform/cdialog.h"
#include "platform/cwinapp.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/password_edit.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/screen_scale.h"
#include "platform/qt/window_system.h"
#include "wait_for.h"

namespace zorvan {

using testing::AddLeavingRows;
using testing::AnsweredMessageBox;
using testing::AnswerNextMessageBox;
using testing::Leave;
using testing::LeaveAndReturn;
using testing::PressKey;
using testing::RunModal;

namespace {

constexpr UINT IDC_NAME = 100;
constexpr UINT IDC_LOWER = 101;
constexpr UINT IDC_FLAG = 102;
constexpr UINT IDC_FIRST = 103;
constexpr UINT IDC_SECOND = 104;
constexpr UINT IDC_EXTRA = 105;
constexpr UINT IDC_SECRET = 106;
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

constexpr DialogItemTemplate Items[] = {
    {IDC_NAME, ControlClass::Edit, "", 40, 4, 80, 12, Child | WS_BORDER | WS_TABSTOP},
    {IDC_LOWER, ControlClass::Edit, "", 40, 20, 80, 12, Child | WS_BORDER | ES_READONLY | ES_LOWERCASE},
    {IDC_FLAG, ControlClass::Button, "&Flag", 4, 36, 60, 10, Child | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDC_FIRST, ControlClass::Button, "F&irst", 4, 50, 40, 10, Child | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {IDC_SECOND, ControlClass::Button, "&Second", 50, 50, 40, 10, Child | BS_AUTORADIOBUTTON | WS_TABSTOP},
    {IDOK, ControlClass::Button, "OK", 4, 66, 40, 14, Child | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDC_EXTRA, ControlClass::Button, "&Extra", 50, 66, 40, 14, Child | BS_PUSHBUTTON | WS_TABSTOP},
    {IDC_SECRET, ControlClass::Edit, "", 70, 36, 56, 12, Child | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
    {IDC_STATIC, ControlClass::Static, "Name", 4, 6, 30, 8, Child | SS_LEFT, IDC_NAME},
};

// clang-format off
constexpr DialogTemplate TestTemplate = {
    1, "Layer test", WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, "No Such Font Family", 8, 10, 10, 130, 86, Items,
};
// clang-format on

class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(TestTemplate) {}

    CEdit m_nameEdit;
    CString m_name;
    CString m_secret;
    int m_flag = 0;
    int m_extraClicks = 0;
    std::vector<UINT> m_activations;
    CRect m_rectAtDestroy;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_NAME, m_nameEdit);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Check(pDX, IDC_FLAG, m_flag);
        DDX_Text(pDX, IDC_SECRET, m_secret);
    }
    void OnExtra() { ++m_extraClicks; }
    void OnActivate(UINT state, CWnd*, BOOL) { m_activations.push_back(state); }
    void OnDestroy() { GetWindowRect(&m_rectAtDestroy); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_BN_CLICKED(IDC_EXTRA, OnExtra)
ON_WM_ACTIVATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

template <typename Widget>
Widget* Item(CDialog& dialog, UINT id) {
    return static_cast<Widget*>(dialog.GetDlgItem(id));
}

}  // namespace

class WindowLayerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's logical pixels and the screen's, from the screen's top-left
    // corner; a round trip ends where it began.
    void screenPixels_data() {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPoint>("logical");
        QTest::addColumn<QPoint>("pixels");
        QTest::newRow("no scale") << QPoint(0, 0) << 1.0 << QPoint(-3, 20) << QPoint(-3, 20);
        QTest::newRow("twice") << QPoint(0, 0) << 2.0 << QPoint(10, 10) << QPoint(20, 20);
        QTest::newRow("one and a half, rounded") << QPoint(0, 0) << 1.5 << QPoint(13, 7) << QPoint(20, 11);
        QTest::newRow("a screen to the right") << QPoint(1920, 0) << 2.0 << QPoint(1930, 40) << QPoint(1940, 80);
        QTest::newRow("a screen to the left") << QPoint(-2048, 0) << 2.0 << QPoint(-1024, 0) << QPoint(0, 0);
    }

    void screenPixels() {
        QFETCH(QPoint, origin);
        QFETCH(qreal, scale);
        QFETCH(QPoint, logical);
        QFETCH(QPoint, pixels);
        const ScreenScale screen{origin, scale};
        QCOMPARE(screen.ToScreenPixels(logical), pixels);
        QCOMPARE(screen.ToLogicalPixels(pixels), logical);
        QCOMPARE(screen.ToScreenPixels(QRect(logical, QSize(100, 40))), QRect(pixels, QSize(100, 40) * scale));
    }

    void chooseQtPlatform_data() {
        QTest::addColumn<QString>("qtPlatform");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("x11Display");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("displayNamed");
        // clang-format off
        QTest::newRow("X11 desktop") << "" << "" << ":0" << "xcb" << true;
        QTest::newRow("Wayland with XWayland: X first") << "" << "wayland-0" << ":0" << "xcb;wayland" << true;
        QTest::newRow("Wayland without XWayland") << "" << "wayland-0" << "" << "wayland" << true;
        QTest::newRow("no display") << "" << "" << "" << "" << false;
        QTest::newRow("the user's choice stands") << "wayland" << "wayland-0" << ":0" << "" << true;
        QTest::newRow("the user's choice needs no display") << "offscreen" << "" << "" << "" << true;
        // clang-format on
    }

    void chooseQtPlatform() {
        QFETCH(QString, qtPlatform);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, x11Display);
        QFETCH(QString, chosen);
        QFETCH(bool, displayNamed);
        const QByteArray values[] = {qtPlatform.toLatin1(), waylandDisplay.toLatin1(), x11Display.toLatin1()};
        QCOMPARE(QString::fromStdString(ChooseQtPlatform(values[0], values[1], values[2])), chosen);
        QCOMPARE(DisplayNamed(values[0], values[1], values[2]), displayNamed);
    }

    // Which failures the one line tells: those where every platform tried
    // has a display named where nothing listens (a runtime folder that does
    // not exist, an X display number no server takes).
    void unansweredDisplaysLine_data() {
        QTest::addColumn<QString>("qtPlatforms");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("x11Display");
        QTest::addColumn<QString>("line");
        const QString ended = QStringLiteral(" left over from a login that has ended?)");
        // clang-format off
        QTest::newRow("X11") << "xcb" << "" << ":65534"
            << "zorvan: cannot open a window on :65534: no X server answers there (is DISPLAY" + ended;
        QTest::newRow("Wayland over EGL, with its options") << "wayland-egl:option" << "gone" << ""
            << "zorvan: cannot open a window on gone: no Wayland compositor answers there (is WAYLAND_DISPLAY" + ended;
        QTest::newRow("both") << "xcb;wayland" << "gone" << ":65534"
            << "zorvan: cannot open a window: no X server answers on :65534 and no Wayland compositor on gone "
               "(are DISPLAY and WAYLAND_DISPLAY" + ended;
        QTest::newRow("a platform it cannot judge") << "xcb;vnc" << "" << ":65534" << "";
        QTest::newRow("no display named for a platform") << "xcb;wayland" << "" << ":65534" << "";
        // clang-format on
    }

    void unansweredDisplaysLine() {
        QFETCH(QString, qtPlatforms);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, x11Display);
        QFETCH(QString, line);
        const QByteArray values[] = {qtPlatforms.toLatin1(), waylandDisplay.toLatin1(), x11Display.toLatin1()};
        QCOMPARE(QString::fromStdString(UnansweredDisplaysLine(values[0], values[1], values[2], "/nonexistent")), line);
    }

    void isWaylandPlatform_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("X11") << "xcb" << false;
        QTest::newRow("Wayland") << "wayland" << true;
        QTest::newRow("Wayland over EGL") << "wayland-egl" << true;
        QTest::newRow("offscreen") << "offscreen" << false;
    }

    void isWaylandPlatform() {
        QFETCH(QString, platform);
        QFETCH(bool, wayland);
        QCOMPARE(IsWaylandPlatform(platform.toStdString()), wayland);
    }

    void dialogUnitsRoundLikeMulDiv() {
        const DialogUnits units(6, 13);
        QCOMPARE(units.ToPixels(44, 6, 106, 12), QRect(66, 10, 159, 20));  // 9.75 and 19.5 round up
        QCOMPARE(units.ToPixels(1, 1, 2, 3), QRect(2, 2, 3, 5));
    }

    // The shortfall agrees with the field itself: with exactly the width it
    // asks for the text shows from its first letter, one pixel less and the
    // field scrolls.
    void textShortfallIsWhereTheFieldScrolls_data() {
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QMargins>("textMargins");
        QTest::newRow("framed") << true << QMargins();
        QTest::newRow("without frame") << false << QMargins();
        QTest::newRow("with text margins") << true << QMargins(3, 0, 5, 0);
    }

    void textShortfallIsWhereTheFieldScrolls() {
        QFETCH(bool, frame);
        QFETCH(QMargins, textMargins);
        const char* text = "emma emma emma emma emma emma";
        QLineEdit field;
        field.setFrame(frame);
        field.setTextMargins(textMargins);
        field.setText(QString::fromLatin1(text));  // the cursor at the end, where a scrolled field looks
        CEdit edit;
        edit.Attach(&field);
        // Where the cursor is drawn once the field has painted itself.
        const auto cursorAfterPainting = [&](int width) {
            field.resize(width, 24);
            field.grab();
            return field.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        };
        const int unscrolled = cursorAfterPainting(1000);
        const int fitting = 1000 + edit.GetTextShortfall(text);
        QCOMPARE(cursorAfterPainting(fitting), unscrolled);
        QCOMPARE(edit.GetTextShortfall(text), 0);
        QVERIFY(cursorAfterPainting(fitting - 1) != unscrolled);
        QCOMPARE(edit.GetTextShortfall(text), 1);
        edit.Detach();
    }

    // Widening scales every x and width and the window's width alike;
    // a factor of one or less changes nothing.
    void widenWindow_data() {
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<bool>("widens");
        QTest::newRow("by half again") << 3 << 2 << true;
        QTest::newRow("by a few pixels") << 255 << 186 << true;
        QTest::newRow("by one") << 186 << 186 << false;
        QTest::newRow("narrower") << 180 << 186 << false;
    }

    void widenWindow() {
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(bool, widens);
        const auto scaled = [&](int value) { return widens ? MulDiv(value, numerator, denominator) : value; };
        CTestDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            const QSize before = window.size();
            const QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            QList<QRect> expected;
            for (const QWidget* control : controls) {
                const QRect geometry = control->geometry();
                expected.append(QRect(scaled(geometry.x()), geometry.y(), scaled(geometry.width()), geometry.height()));
            }
            dialog.WidenWindow(numerator, denominator);
            QCOMPARE(window.size(), QSize(scaled(before.width()), before.height()));
            QCOMPARE(window.minimumSize(), window.maximumSize());  // still of fixed size
            QCOMPARE(controls.size(), int(std::size(Items)));
            for (qsizetype index = 0; index < controls.size(); ++index) {
                QCOMPARE(controls[index]->geometry(), expected[index]);
            }
        });
    }

    // A group runs from one WS_GROUP to the next, whatever stands between;
    // a group box frames what lies wholly inside it.
    void missingTemplateFontGivesDesktopFont() { QCOMPARE(DialogFont(TestTemplate), QApplication::font()); }

    void textCrossesAsUtf8() {
        const char* bytes = "p\xc3\xa4ss \xe2\x82\xac";
        QCOMPARE(ToQString(bytes), QStringLiteral("p\u00e4ss \u20ac"));
        QCOMPARE(QByteArray(FromQString(ToQString(bytes))), QByteArray(bytes));
    }

    // Text crosses into 8-bit text in UTF-8, byte for byte as Qt converts
    // it, up to its first NUL.
    void fromQStringAgreesWithQt_data() {
        QTest::addColumn<QString>("text");
        const auto units = [](std::initializer_list<char16_t> list) {
            return QString(reinterpret_cast<const QChar*>(list.begin()), static_cast<qsizetype>(list.size()));
        };
        QTest::newRow("empty") << QString();
        QTest::newRow("ASCII") << QStringLiteral("This is a test.");
        QTest::newRow("Latin-1") << QStringLiteral("p\u00e4ss w\u00f6rd \u00ff");
        QTest::newRow("two and three bytes") << QStringLiteral("\u07ff \u0800 \u20ac \u4e2d \uffff");
        QTest::newRow("surrogate pairs") << QString::fromUcs4(U"\U00010000 \U0001F511 \U0010FFFF");
        QTest::newRow("a high surrogate alone") << units({u'a', 0xD800, u'b'});
        QTest::newRow("a low surrogate alone") << units({u'a', 0xDFFF, u'b'});
        QTest::newRow("a pair the wrong way round") << units({0xDC00, 0xD800});
        QTest::newRow("a high surrogate at the end") << units({u'a', 0xDBFF});
        QTest::newRow("two high surrogates, then a low one") << units({0xD800, 0xD83D, 0xDD11});
    }

    void fromQStringAgreesWithQt() {
        QFETCH(QString, text);
        QCOMPARE(QByteArray(FromQString(text)), text.toLocal8Bit());
    }

    void fromQStringEndsAtTheFirstNul() {
        const QString text = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
        QCOMPARE(QByteArray(FromQString(text)), QByteArray("before"));
    }

    // The password field exchanges 8-bit text as it stands, on every route
    // the windows take: data exchange, window text and selection. It keeps
    // the first line, and gives nothing to the clipboard.
    void passwordFieldExchangesEightBitText() {
        CTestDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            auto* field = Item<PasswordEdit>(dialog, IDC_SECRET);
            QTest::keyClicks(field, "typed");
            dialog.UpdateData(TRUE);
            QCOMPARE(QByteArray(dialog.m_secret), QByteArray("typed"));
            dialog.m_secret = "p\xc3\xa4ss\nsecond line";
            dialog.UpdateData(FALSE);
            QCOMPARE(QByteArray(field->Text()), QByteArray("p\xc3\xa4ss"));

            CEdit edit;
            edit.Attach(field);
            edit.SetWindowText(
                "a\xff"
                "b");  // not UTF-8, and kept byte for byte
            CString read;
            edit.GetWindowText(read);
            QCOMPARE(QByteArray(read), QByteArray("a\xff"
                                                  "b"));
            QCOMPARE(field->CharacterCount(), 3);
            edit.SetSel(0, -1);
            int start = 0;
            int end = 0;
            field->SelectedCharacters(start, end);
            QCOMPARE(end - start, 3);
            QApplication::clipboard()->setText(QStringLiteral("before"));
            edit.Copy();
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
            edit.Detach();
        });
    }

    void controlsFollowTheirTemplate() {
        CTestDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("Layer test"));
            QCOMPARE(window.size(), DialogUnits(QApplication::font()).ToPixels(0, 0, 130, 86).size());
            QVERIFY(Item<QLineEdit>(dialog, IDC_NAME)->hasFocus());  // the first tab stop
            QCOMPARE(window.findChild<QLabel*>()->buddy(), dialog.GetDlgItem(IDC_NAME));
            QVERIFY(Item<QPushButton>(dialog, IDOK)->isDefault());
            QVERIFY(!Item<QPushButton>(dialog, IDC_EXTRA)->isDefault());

            dialog.m_nameEdit.SetWindowText("Typed");
            CString read;
            dialog.m_nameEdit.GetWindowText(read);
            QCOMPARE(QByteArray(read), QByteArray("Typed"));
            // An edit field takes a text put in up to its first line break.
            dialog.m_nameEdit.SetSel(0, -1);
            dialog.m_nameEdit.ReplaceSel("first line\r\nsecond line");
            QCOMPARE(Item<QLineEdit>(dialog, IDC_NAME)->text(), QStringLiteral("first line"));
            // ... and up to its first NUL, where an 8-bit text ends.
            QApplication::clipboard()->setText(QStringLiteral("before\u0000after"));
            Item<QLineEdit>(dialog, IDC_NAME)->selectAll();
            Item<QLineEdit>(dialog, IDC_NAME)->paste();
            QCOMPARE(Item<QLineEdit>(dialog, IDC_NAME)->text(), QStringLiteral("before"));
            // A field has no length limit of its own.
            const QByteArray longText(100000, 'x');
            dialog.m_nameEdit.SetWindowText(longText);
            dialog.m_nameEdit.GetWindowText(read);
            QCOMPARE(QByteArray(read), longText);
            Item<QLineEdit>(dialog, IDC_LOWER)->setText(QStringLiteral("MiXeD Case"));
            QCOMPARE(Item<QLineEdit>(dialog, IDC_LOWER)->text(), QStringLiteral("mixed case"));
        });
    }

    // Commands the dialog's own map names reach its handlers; IDOK, which it
    // does not name, reaches CDialog::OnOK, which saves the controls and ends.
    void messageMapRoutesCommands() {
        CTestDlg dialog;
        dialog.m_name = "before";
        const int result = RunModal(dialog, [&](QDialog&) {
            QCOMPARE(Item<QLineEdit>(dialog, IDC_NAME)->text(), QStringLiteral("before"));
            Item<QPushButton>(dialog, IDC_EXTRA)->click();
            QCOMPARE(dialog.m_extraClicks, 1);
            Item<QLineEdit>(dialog, IDC_NAME)->setText(QStringLiteral("after"));
            Item<QCheckBox>(dialog, IDC_FLAG)->click();
            Item<QLineEdit>(dialog, IDC_NAME)->setFocus();
            PressKey(Qt::Key_Return);  // the default push button: OK
        });
        QCOMPARE(result, int(IDOK));
        QCOMPARE(QByteArray(dialog.m_name), QByteArray("after"));
        QCOMPARE(dialog.m_flag, 1);
    }

    void escapeAndCloseBoxCancel_data() { AddLeavingRows(); }

    void escapeAndCloseBoxCancel() {
        QFETCH(QString, leaving);
        CTestDlg dialog;
        const int result = RunModal(dialog, [&](QDialog& window) {
            Item<QLineEdit>(dialog, IDC_NAME)->setText(QStringLiteral("changed"));
            Leave(window, leaving);
        });
        QCOMPARE(result, int(IDCANCEL));
        QVERIFY(dialog.m_name.IsEmpty());
    }

    // DDX_Check: 2 is the indeterminate state, any other value outside 0 to 2
    // is 0; what the box reports goes back.
    void checkBoxExchange_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << 0 << int(Qt::Unchecked) << 0;
        QTest::newRow("1") << 1 << int(Qt::Checked) << 1;
        QTest::newRow("2") << 2 << int(Qt::PartiallyChecked) << 2;
        QTest::newRow("3") << 3 << int(Qt::Unchecked) << 0;
        QTest::newRow("-1") << -1 << int(Qt::Unchecked) << 0;
    }

    void checkBoxExchange() {
        QFETCH(int, value);
        QFETCH(int, shown);
        QFETCH(int, stored);
        CTestDlg dialog;
        dialog.m_flag = value;
        RunModal(dialog, [&](QDialog&) {
            QCOMPARE(int(Item<QCheckBox>(dialog, IDC_FLAG)->checkState()), shown);
            dialog.m_flag = 7;
            Item<QPushButton>(dialog, IDOK)->click();
        });
        QCOMPARE(dialog.m_flag, stored);
    }

    // The user's click leaves the indeterminate state for good.
    void clickLeavesIndeterminateState() {
        CTestDlg dialog;
        dialog.m_flag = 2;
        RunModal(dialog, [&](QDialog&) {
            auto* box = Item<QCheckBox>(dialog, IDC_FLAG);
            box->click();
            QCOMPARE(box->checkState(), Qt::Checked);
            box->click();
            QCOMPARE(box->checkState(), Qt::Unchecked);
            QVERIFY(!box->isTristate());
        });
    }

    void radioButtons() {
        CTestDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            QCOMPARE(dialog.GetCheckedRadioButton(IDC_FIRST, IDC_SECOND), 0);
            dialog.CheckRadioButton(IDC_FIRST, IDC_SECOND, IDC_SECOND);
            QCOMPARE(dialog.GetCheckedRadioButton(IDC_FIRST, IDC_SECOND), int(IDC_SECOND));
            dialog.CheckRadioButton(IDC_FIRST, IDC_SECOND, IDC_FIRST);
            QVERIFY(!Item<QRadioButton>(dialog, IDC_SECOND)->isChecked());
            QCOMPARE(dialog.GetCheckedRadioButton(IDC_FIRST, IDC_SECOND), int(IDC_FIRST));
            Item<QRadioButton>(dialog, IDC_SECOND)->click();
            QCOMPARE(dialog.GetCheckedRadioButton(IDC_FIRST, IDC_SECOND), int(IDC_SECOND));
        });
    }

    // The first showing, the closing of an owned message box and the return
    // from another application each activate the window.
    void activation() {
        CTestDlg dialog;
        RunModal(dialog, [&](QDialog& window) {
            QCOMPARE(dialog.m_activations, std::vector<UINT>({WA_ACTIVE}));
            AnsweredMessageBox box;
            AnswerNextMessageBox(box);
            dialog.MessageBox("Text", "Caption", MB_OK | MB_ICONINFORMATION);
            QVERIFY(box.shown);
            QCOMPARE(box.icon, QMessageBox::Information);
            WAIT_COMPARE(dialog.m_activations, std::vector<UINT>({WA_ACTIVE, WA_INACTIVE, WA_ACTIVE}));
            LeaveAndReturn(&window);
            QCOMPARE(dialog.m_activations,
                     std::vector<UINT>({WA_ACTIVE, WA_INACTIVE, WA_ACTIVE, WA_INACTIVE, WA_ACTIVE}));
        });
    }

    // WM_DESTROY comes while the window still has its frame; afterwards the
    // bound controls are let go.
    void destroyComesBeforeTheWindowGoes() {
        CTestDlg dialog;
        RunModal(dialog, [&](QDialog& window) { window.move(40, 30); });
        QCOMPARE(dialog.m_rectAtDestroy.left, 40);
        QCOMPARE(dialog.m_rectAtDestroy.top, 30);
        QVERIFY(dialog.m_nameEdit.GetSafeHwnd() == nullptr);
        QVERIFY(dialog.GetSafeHwnd() == nullptr);
    }

    // The wait cursor stands until it is replaced by the one it replaced,
    // and steps aside while a message box is open.
    void waitCursor() {
        CTestDlg dialog;
        RunModal(dialog, [&](QDialog&) {
            const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
            QVERIFY(!previous.wait);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            AnsweredMessageBox box;
            const QCursor* cursorDuringBox = nullptr;
            QTimer::singleShot(0, [&] { cursorDuringBox = QApplication::overrideCursor(); });
            AnswerNextMessageBox(box);
            dialog.MessageBox("Text", "Caption", MB_OK | MB_ICONEXCLAMATION);
            QVERIFY(cursorDuringBox == nullptr);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(SetCursor(previous).wait);
            QVERIFY(QApplication::overrideCursor() == nullptr);
        });
    }

    // Before anyone names the profile file, the application object works on
    // the one named after the running executable, never on nothing.
    void applicationProfileIsNamedAfterTheExecutable() {
        CWinApp app;
        QVERIFY(app.Settings().FilePath().ends_with("/window_layer_test.ini"));
        QCOMPARE(app.Settings().Read(settings::IntegerKey{"Absent", 7}), 7);
        app.SetProfileName("other.ini");
        QVERIFY(app.Settings().FilePath().ends_with("/other.ini"));
    }
};

}  // namespace zorvan

QTEST_MAIN(zorvan::WindowLayerTest)
#include "window_layer_test.moc"
