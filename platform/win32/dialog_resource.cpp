#include "platform/win32/dialog_resource.h"

#include <string_view>

#include "platform/win32/password_field.h"
#include "profile/windows/wide_text.h"

namespace zorvan {

namespace {

// The atoms that stand for the system's control classes in a template.
WORD ClassAtom(ControlClass controlClass) {
    switch (controlClass) {
    case ControlClass::Button:
        return 0x0080;
    case ControlClass::Edit:
        return 0x0081;
    case ControlClass::Static:
        return 0x0082;
    }
    return 0x0082;
}

class TemplateWriter {
public:
    void Word(unsigned value) { m_words.push_back(static_cast<WORD>(value)); }
    void DoubleWord(DWORD value) {
        Word(value & 0xFFFF);
        Word(value >> 16);
    }
    // Dialog units are 16-bit signed numbers.
    void Unit(int value) { Word(static_cast<unsigned>(static_cast<short>(value)) & 0xFFFF); }
    // NUL-terminated UTF-16; the templates' texts are the program's own
    // UTF-8.
    void Text(const wchar_t* text) {
        for (; *text != L'\0'; ++text) {
            Word(static_cast<unsigned>(*text));
        }
        Word(0);
    }
    void Text(const char* text) {
        for (const wchar_t unit : WideFromUtf8(text).value_or(std::wstring())) {
            Word(static_cast<unsigned>(unit));
        }
        Word(0);
    }
    void AlignToDoubleWord() {
        if (m_words.size() % 2 != 0) {
            Word(0);
        }
    }
    std::vector<WORD> Take() { return std::move(m_words); }

private:
    std::vector<WORD> m_words;
};

}  // namespace

std::vector<WORD> DialogResource(const DialogTemplate& dialog) {
    TemplateWriter writer;
    writer.DoubleWord(dialog.style);
    writer.DoubleWord(0);  // no extended style
    writer.Word(static_cast<unsigned>(dialog.items.size()));
    writer.Unit(dialog.x);
    writer.Unit(dialog.y);
    writer.Unit(dialog.cx);
    writer.Unit(dialog.cy);
    writer.Word(0);  // no menu
    writer.Word(0);  // the dialog manager's own window class
    writer.Text(dialog.caption);
    if (dialog.style & DS_SETFONT) {
        writer.Word(static_cast<unsigned>(dialog.pointSize));
        writer.Text(dialog.fontName);
    }
    for (const DialogItemTemplate& item : dialog.items) {
        writer.AlignToDoubleWord();
        writer.DoubleWord(item.style);
        writer.DoubleWord(0);
        writer.Unit(item.x);
        writer.Unit(item.y);
        writer.Unit(item.cx);
        writer.Unit(item.cy);
        writer.Word(item.id);
        // A password edit is the password field, a class of the program's
        // own, named; the others are the system's, by their atoms.
        if (item.controlClass == ControlClass::Edit && (item.style & ES_PASSWORD)) {
            writer.Text(PasswordFieldClass);
        } else {
            writer.Word(0xFFFF);  // a class atom follows
            writer.Word(ClassAtom(item.controlClass));
        }
        writer.Text(item.text);
        writer.Word(0);  // no creation data
    }
    return writer.Take();
}

}  // namespace zorvan
