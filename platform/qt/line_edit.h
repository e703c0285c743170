#pragma once

#include <QLineEdit>

#include "platform/qt/edit_field.h"

namespace zorvan {

// The edit field of every template item but ES_PASSWORD: Qt's line edit,
// reached through the layer's EditField calls.
class LineEdit : public QLineEdit, public EditField {
public:
    using QLineEdit::QLineEdit;

    void SetText(const char* text) override;
    CString Text() const override;
    void SetSelection(int start, int end) override;
    void Insert(const QString& text) override;
};

}  // namespace zorvan
