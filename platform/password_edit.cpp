#include "platform/password_edit.h"

#include <cstddef>

#include "base/secure_wipe.h"

namespace {

// Far more than anyone types: RFC 2289 asks for 10 to 63 characters. A
// longer text, pasted, grows the buffer as Qt does.
constexpr qsizetype kRoom = 1024;

// Records of the undo history to overwrite: one for each character typed or
// deleted, and a few for each selection, so twice the room covers more than
// anyone types between two computations.
constexpr qsizetype kUndoRecords = 2 * kRoom;

}  // namespace

// Emptying the new field gives its text buffer and its undo record their
// full sizes at once, so that typing never moves them and leaves no copy
// of the start of the pass phrase behind.
PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent) { ReplaceText(QString()); }

PasswordEdit::~PasswordEdit() { Forget(); }

void PasswordEdit::ReplaceText(const QString& text) {
    Forget();
    if (!text.isEmpty()) {
        setText(text);
        return;
    }
    // The field keeps the empty text it is given, and with it the room.
    QString room;
    room.reserve(kRoom);
    setText(room);
}

void SetEditText(QLineEdit& edit, const QString& text) {
    if (auto* password = dynamic_cast<PasswordEdit*>(&edit))
        password->ReplaceText(text);
    else
        edit.setText(text);
}

void PasswordEdit::Forget() {
    WipeText();
    // QLineEdit records each character typed for its undo, and setText
    // empties the record without overwriting it. Inserting characters
    // overwrites the record from its start, one entry each; the NULs are
    // no text to keep, and the field's validator takes them out at once.
    setText(QString());
    insert(QString(kUndoRecords, QChar(0)));
}

void PasswordEdit::WipeText() {
    // text() shares the field's own buffer, so a write through the shared
    // pointer reaches the characters the field holds, where a write through
    // the non-const data() would detach and wipe a fresh copy instead.
    const QString shared = text();
    const QString::DataPointer& buffer = shared.data_ptr();
    // The empty text and a literal own no buffer: nothing typed is in them,
    // and a literal lies in read-only memory.
    if (!buffer.isMutable())
        return;
    // The whole block: characters taken off either end of the text (the
    // user's Backspace and Delete) stay in it, outside the text.
    QChar* const block = const_cast<QChar*>(shared.constData()) - buffer.freeSpaceAtBegin();
    zorvan::SecureWipe(block, static_cast<std::size_t>(shared.capacity()) * sizeof(QChar));
}
