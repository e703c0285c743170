// The password field on its own, on Qt's offscreen platform: what the keys,
// the clipboard and input methods do to its text, what a screen reader
// hears of it, and how it looks beside a line edit.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTestEventList>

#include <memory>
#include <utility>

#include "platform/qt/password_edit.h"

namespace zorvan {

namespace {

// Types the text key by key; a character beyond ASCII comes as the text of
// its key, as from a keyboard layout that has it.
void Type(QWidget* field, const QString& text) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        const qsizetype units = text[index].isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(index, units));
        QApplication::sendEvent(field, &press);
        index += units - 1;
    }
}

QByteArray TextOf(const PasswordEdit& field) { return QByteArray(field.Text()); }

}  // namespace

class PasswordEditTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(240, 80);
        m_field = new PasswordEdit(m_window.get());
        m_field->setGeometry(10, 10, 200, 24);
        m_field->setFocusPolicy(Qt::StrongFocus);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_field->setFocus();
    }

    void cleanup() { m_window.reset(); }

    // The keys a user edits a line with, over characters of one to four
    // bytes alike.
    void keysEditTheText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        const auto keys = [](std::initializer_list<QKeyCombination> combinations) {
            QTestEventList list;
            for (const QKeyCombination combination : combinations) {
                list.addKeyClick(combination.key(), combination.keyboardModifiers());
            }
            return list;
        };
        QTest::newRow("typed") << "pass word" << QTestEventList() << "pass word" << 9;
        QTest::newRow("Backspace and Delete")
            << "abcd" << keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Backspace, Qt::Key_Delete}) << "ad" << 1;
        QTest::newRow("Home and End") << "bc" << [] {
            QTestEventList list;
            list.addKeyClick(Qt::Key_Home);
            list.addKeyClick('a');
            list.addKeyClick(Qt::Key_End);
            list.addKeyClick('d');
            return list;
        }() << "abcd" << 4;
        QTest::newRow("beyond ASCII, one step a character")
            << QString::fromUtf8("\u00e4\u20ac\U0001F511x") << keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Backspace})
            << QString::fromUtf8("\u00e4\U0001F511x") << 1;
        QTest::newRow("Delete beyond the first plane")
            << QString::fromUtf8("a\U0001F511b") << keys({Qt::Key_Home, Qt::Key_Right, Qt::Key_Delete}) << "ab" << 1;
        QTest::newRow("Shift selects") << "abcd"
                                       << keys({Qt::ShiftModifier | Qt::Key_Left, Qt::ShiftModifier | Qt::Key_Left,
                                                Qt::Key_Backspace})
                                       << "ab" << 2;
        QTest::newRow("select all, then an arrow to its start")
            << "abcd" << keys({Qt::ControlModifier | Qt::Key_A, Qt::Key_Left, Qt::Key_Delete}) << "bcd" << 0;
        QTest::newRow("select all, then type over") << "old" << [] {
            QTestEventList list;
            list.addKeyClick(Qt::Key_A, Qt::ControlModifier);
            list.addKeyClicks("new");
            return list;
        }() << "new" << 3;
        QTest::newRow("a word step goes to the end")
            << "two words" << keys({Qt::ControlModifier | Qt::Key_Left}) << "two words" << 0;
        QTest::newRow("undo keeps no record")
            << "abc" << keys({Qt::Key_Backspace, Qt::ControlModifier | Qt::Key_Z}) << "ab" << 2;
    }

    void keysEditTheText() {
        QFETCH(QString, typed);
        QFETCH(QTestEventList, keys);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        Type(m_field, typed);
        keys.simulate(m_field);
        QCOMPARE(TextOf(*m_field), text.toUtf8());
        QCOMPARE(m_field->CursorPosition(), cursor);
    }

    // Enter, Escape and Alt with a letter are the window's: they compute,
    // close and press buttons.
    void windowKeysGoOn() {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(m_field, &press);
            QVERIFY2(!press.isAccepted(), qPrintable(QKeySequence(key).toString()));
        }
        QKeyEvent mnemonic(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
        QApplication::sendEvent(m_field, &mnemonic);
        QVERIFY(!mnemonic.isAccepted());
        QCOMPARE(TextOf(*m_field), QByteArray());
    }

    // Paste brings the clipboard's first line in; copy takes nothing out,
    // and cut deletes the selection without copying it, as a line edit in
    // password mode does.
    void pasteInButNothingOut() {
        QApplication::clipboard()->setText(QStringLiteral("first line\r\nsecond line"));
        Type(m_field, QStringLiteral("> "));
        QTest::keyClick(m_field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(m_field, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(TextOf(*m_field), QByteArray("> first linefirst line"));

        QApplication::clipboard()->setText(QStringLiteral("before"));
        m_field->SetSelection(0, -1);
        QTest::keyClick(m_field, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(m_field, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(TextOf(*m_field), QByteArray("> first linefirst line"));
        for (const QKeyCombination cut : {Qt::ControlModifier | Qt::Key_X, Qt::ShiftModifier | Qt::Key_Delete}) {
            m_field->SetText("cut me");
            m_field->SetSelection(1, 4);
            QTest::keyClick(m_field, cut.key(), cut.keyboardModifiers());
            QCOMPARE(TextOf(*m_field), QByteArray("cme"));
            QTest::keyClick(m_field, cut.key(), cut.keyboardModifiers());  // nothing selected: nothing goes
            QCOMPARE(TextOf(*m_field), QByteArray("cme"));
        }
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // A double click selects the whole text, as there are no words to see,
    // and so does a third click soon after, where a click elsewhere or
    // later puts the cursor down.
    void clicksSelect() {
        m_field->SetText("pass phrase");
        const QPoint inside = m_field->MaskRectangle(3).center();
        QTest::mouseDClick(m_field, Qt::LeftButton, Qt::NoModifier, inside);
        QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, inside);
        int start = -1;
        int end = -1;
        m_field->SelectedCharacters(start, end);
        QCOMPARE(std::pair(start, end), std::pair(0, 11));
        QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, inside, QApplication::doubleClickInterval() + 50);
        m_field->SelectedCharacters(start, end);
        QCOMPARE(start, end);
    }

    // The context menu has a line edit's in password mode, by the same names
    // and in the same states, but for Undo and Redo: the field keeps no
    // record of its text to undo. Paste is offered without looking at the
    // clipboard, which a look would read.
    void contextMenuIsALineEditsWithoutUndo() {
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        auto* lineEdit = new QLineEdit(m_window.get());
        lineEdit->setEchoMode(QLineEdit::Password);
        for (const int selected : {0, 3, 11}) {
            lineEdit->setText(QStringLiteral("pass phrase"));
            lineEdit->setSelection(0, selected);
            m_field->SetText("pass phrase");
            m_field->SetSelection(0, selected);
            const std::unique_ptr<QMenu> theirs(lineEdit->createStandardContextMenu());
            const std::unique_ptr<QMenu> ours(m_field->CreateContextMenu());
            // Theirs begins with Undo, Redo and a separator.
            const QList<QAction*> same = theirs->actions().mid(3);
            QCOMPARE(ours->actions().size(), same.size());
            QStringList shown;
            for (qsizetype index = 0; index < same.size(); ++index) {
                const QAction* action = ours->actions()[index];
                shown << action->objectName();
                QCOMPARE(action->text(), same[index]->text());
                QCOMPARE(action->isSeparator(), same[index]->isSeparator());
                QCOMPARE(action->isEnabled(), same[index]->isEnabled());
            }
            QCOMPARE(shown, QStringList({"edit-cut", "edit-copy", "edit-paste", "edit-delete", "", "select-all"}));
        }

        m_field->SetText("pass phrase");
        m_field->SetSelection(4, 11);
        const auto choose = [this](const char* name) {
            const std::unique_ptr<QMenu> menu(m_field->CreateContextMenu());
            menu->findChild<QAction*>(name)->trigger();
        };
        choose("edit-delete");
        QCOMPARE(TextOf(*m_field), QByteArray("pass"));
        choose("select-all");
        choose("edit-paste");
        QCOMPARE(TextOf(*m_field), QByteArray("pasted"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted"));
    }

    // An input method, such as the one that composes dead keys, commits
    // its text over the selection; it is told of no text around the cursor.
    void inputMethodCommitsGoIn() {
        const QWidget* asWidget = m_field;  // as the input method sees the field
        QVERIFY(asWidget->inputMethodQuery(Qt::ImEnabled).toBool());
        QVERIFY(m_field->inputMethodHints() & Qt::ImhHiddenText);
        QVERIFY(m_field->inputMethodHints() & Qt::ImhSensitiveData);
        Type(m_field, QStringLiteral("abc"));
        m_field->SetSelection(1, 2);
        QInputMethodEvent composing(QString::fromUtf8("\u00a8"), {});
        QApplication::sendEvent(m_field, &composing);
        QCOMPARE(TextOf(*m_field), QByteArray("abc"));
        QInputMethodEvent committed;
        committed.setCommitString(QString::fromUtf8("\u00fc"));
        QApplication::sendEvent(m_field, &committed);
        QCOMPARE(TextOf(*m_field), QByteArray("a\xc3\xbc"
                                              "c"));
        for (const Qt::InputMethodQuery query :
             {Qt::ImSurroundingText, Qt::ImCurrentSelection, Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor}) {
            QCOMPARE(asWidget->inputMethodQuery(query).toString(), QString());
        }
    }

    // A screen reader hears a password field, and a mask for each
    // character. (Its events reach no screen reader on the offscreen
    // platform: the memory test listens to them on the accessibility bus.)
    void screenReaderHearsMasks() {
        Type(m_field, QString::fromUtf8("p\u00e4ss\U0001F511"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_field);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().passwordEdit);
        const QString masks(5, m_field->Mask());
        QVERIFY(!m_field->Mask().isLetterOrNumber());
        QCOMPARE(accessible->text(QAccessible::Value), masks);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), 5);
        QCOMPARE(text->text(0, 5), masks);
        text->setSelection(0, 1, 3);
        QCOMPARE(m_field->CursorPosition(), 3);
    }

    // The field is drawn as a line edit in password mode beside it is, to
    // the pixel, in the style of the desktop.
    void looksLikeALineEdit() {
        auto* lineEdit = new QLineEdit(m_window.get());
        lineEdit->setGeometry(m_field->geometry().translated(0, 30));
        lineEdit->setEchoMode(QLineEdit::Password);
        lineEdit->setText(QStringLiteral("pass phrase"));
        lineEdit->show();
        m_field->SetText("pass phrase");
        m_field->clearFocus();
        QCOMPARE(m_field->grab().toImage(), lineEdit->grab().toImage());
    }

private:
    std::unique_ptr<QWidget> m_window;
    PasswordEdit* m_field = nullptr;
};

}  // namespace zorvan

QTEST_MAIN(zorvan::PasswordEditTest)
#include "password_edit_test.moc"
