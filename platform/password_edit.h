#pragma once

#include <QLineEdit>

// The edit field of ES_PASSWORD. Its text is the pass phrase, which
// QLineEdit would leave behind in memory: in the buffers it outgrows while
// the user types, in the one it drops when the text is replaced or the field
// goes, and in its undo record, which keeps every character typed. This
// field types into one buffer with room for far more than anyone types, and
// overwrites the characters in it and in the undo record before the text is
// replaced and when the field goes.
class PasswordEdit : public QLineEdit {
public:
    explicit PasswordEdit(QWidget* parent);
    ~PasswordEdit() override;

    // Overwrites the old text, then shows `text`.
    void ReplaceText(const QString& text);

private:
    void Forget();
    void WipeText();
};

// Puts `text` into an edit field, every route the same: a password field
// overwrites the pass phrase it held before it shows the new text.
void SetEditText(QLineEdit& edit, const QString& text);
