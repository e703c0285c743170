#include "platform/qt/line_edit.h"

#include "platform/qt/qt_text.h"

namespace zorvan {

void LineEdit::SetText(const char* text) { setText(ToQString(text)); }

CString LineEdit::Text() const { return FromQString(text()); }

void LineEdit::SetSelection(int start, int end) {
    const int length = static_cast<int>(text().size());
    const int last = end < 0 || end > length ? length : end;
    setSelection(start, last - start);
}

void LineEdit::Insert(const QString& text) { insert(text); }

}  // namespace zorvan
