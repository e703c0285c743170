#pragma once

#include "platform/cstring.h"

class QString;
class QWidget;

namespace zorvan {

// An edit field, of either kind, as the layer reaches it: the same calls on
// every route (SetWindowText, GetWindowText, DDX_Text, CEdit). Text goes in
// and out as 8-bit text. A line edit holds it as a QString; the password
// field holds the pass phrase as it stands, in buffers that are wiped, so it
// never passes through a Qt string, and wipes the text it held before it
// takes the new one.
class EditField {
public:
    virtual void SetText(const char* text) = 0;
    virtual CString Text() const = 0;
    // In characters; `end` -1, or past the text, is its end.
    virtual void SetSelection(int start, int end) = 0;
    // `text` over the selection, as if typed.
    virtual void Insert(const QString& text) = 0;

protected:
    ~EditField() = default;
};

// The edit field `widget` is; null for any other control.
EditField* EditFieldOf(QWidget* widget);
const EditField* EditFieldOf(const QWidget* widget);

}  // namespace zorvan
