#include "platform/password_edit.h"

#include <cstddef>

#include "base/secure_wipe.h"

namespace {

// Far more than anyone types: RFC 2289 asks for 10 to 63 characters. A
// longer text, pasted, grows the buffer as Qt does.
constexpr qsizetype kRoom = 1024;

}  // namespace

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent) { ReplaceText(QString()); }

void PasswordEdit::ReplaceText(const QString& text) {
    WipeText();
    if (!text.isEmpty()) {
        setText(text);
        return;
    }
    // The field keeps the empty text it is given, and with it the room.
    QString room;
    room.reserve(kRoom);
    setText(room);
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
