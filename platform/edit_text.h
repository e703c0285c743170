#pragma once

#include "platform/cstring.h"

class QWidget;

// Text into and out of an edit field, the same on every route
// (SetWindowText, GetWindowText, DDX_Text). A line edit takes it as a
// QString; the password field takes and gives 8-bit text as it stands, in
// buffers that are wiped, and wipes the pass phrase it held before it takes
// the new one.
bool IsEditField(const QWidget* widget);
void SetEditText(QWidget& field, const char* text);
CString GetEditText(const QWidget& field);
