#include "platform/edit_text.h"

#include <QLineEdit>

#include "platform/password_edit.h"
#include "platform/qt_text.h"

bool IsEditField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const PasswordEdit*>(widget) != nullptr;
}

void SetEditText(QWidget& field, const char* text) {
    if (auto* password = qobject_cast<PasswordEdit*>(&field))
        password->SetText(text);
    else
        static_cast<QLineEdit&>(field).setText(ToQString(text));
}

CString GetEditText(const QWidget& field) {
    if (const auto* password = qobject_cast<const PasswordEdit*>(&field))
        return password->Text();
    return FromQString(static_cast<const QLineEdit&>(field).text());
}
