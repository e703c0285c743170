#pragma once

#include <QLineEdit>

// The edit field of ES_PASSWORD. Its text is the pass phrase, which
// QLineEdit would leave in released memory three ways: in the buffers it
// outgrows while the user types, and in the one it drops when the text is
// replaced or the field goes. This field types into one buffer with room
// for far more than anyone types, and overwrites the characters in it
// before it is dropped.
class PasswordEdit : public QLineEdit {
public:
    explicit PasswordEdit(QWidget* parent);
    ~PasswordEdit() override { WipeText(); }

    // Wipes the old text, then shows `text`.
    void ReplaceText(const QString& text);

private:
    void WipeText();
};
