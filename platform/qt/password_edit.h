#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QPoint>
#include <QWidget>

#include <cstddef>

#include "base/secret_buffer.h"
#include "platform/cstring.h"
#include "platform/qt/edit_field.h"

class QMenu;

namespace zorvan {

// Where a key takes the cursor of a password field.
enum class CursorStep { PreviousCharacter, NextCharacter, Start, End };

// The edit field of ES_PASSWORD. Its text is the pass phrase, which a
// QLineEdit would leave in memory, each Qt version in its own way: in the
// buffers it outgrows while the user types, in its undo record, and in
// what it tells a screen reader. This field keeps the text in a wiping
// buffer of its own, as 8-bit text (UTF-8), and hands out nothing but a mask
// character for each character: to the screen, to input methods and to the
// accessibility bus. It takes text in, typed, pasted or from an input
// method, and gives none out, to no clipboard or drag.
class PasswordEdit : public QWidget, public EditField {
    Q_OBJECT

public:
    explicit PasswordEdit(QWidget* parent);

    // Wipes the old text, then holds `text`.
    void SetText(const char* text) override;
    CString Text() const override;

    // The cursor goes to `end`.
    void SetSelection(int start, int end) override;
    // Up to the first line break or NUL of `text`.
    void Insert(const QString& text) override;
    void SetFrame(bool frame);

    // What the field shows, and a screen reader hears: one mask character
    // for each character of the text.
    QChar Mask() const;
    int CharacterCount() const;
    int CursorPosition() const;
    void SelectedCharacters(int& start, int& end) const;
    // In the field's coordinates. The band is the text area's width and the
    // font's height, where the masks and the cursor stand.
    QRect TextBand() const;
    QRect MaskRectangle(int character) const;
    QRect CursorRectangle() const;
    int CharacterAt(QPoint point) const;

    // The menu the field pops up, for its caller to delete: a line edit's in
    // password mode (Cut and Copy greyed, as they take nothing out), but for
    // Undo and Redo, as no record of the text is kept to undo.
    QMenu* CreateContextMenu();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    using Step = CursorStep;

    void Move(Step step, bool select);
    void MoveTo(std::size_t position, bool select);
    void Delete(Step step);
    // The text of the clipboard, or of the primary selection, over the
    // selection.
    void Paste(QClipboard::Mode mode);
    void DeleteSelection();
    // `size` bytes over the selection; the cursor after them.
    void Replace(const char* bytes, std::size_t size);
    std::size_t StepFrom(std::size_t position, Step step) const;
    int CharactersBefore(std::size_t position) const;
    std::size_t PositionOfCharacter(int character) const;
    QRect TextArea() const;
    qreal MaskX(int characters) const;
    void Announce(int position, int removed, int inserted);
    void Changed();
    void RestartBlinking();

    SecretBuffer m_text;
    // Byte offsets in the text, at the starts of characters: the selection
    // runs between the anchor and the cursor.
    std::size_t m_cursor = 0;
    std::size_t m_anchor = 0;
    bool m_frame = true;
    bool m_cursorShown = false;
    qreal m_scroll = 0;  // pixels of the masks scrolled out on the left
    QBasicTimer m_blink;
    // Running for a double click's time after one: a click meanwhile, where
    // the double click was, is a triple click.
    QBasicTimer m_tripleClick;
    QPoint m_doubleClickPoint;
};

}  // namespace zorvan
