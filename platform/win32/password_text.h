#pragma once

#include <cstddef>

#include "base/secret_buffer.h"
#include "platform/cstring.h"

namespace zorvan {

// The text of the password field and what editing does to it, apart from
// any window: the pass phrase as 8-bit text (UTF-8) in a wiping buffer, the
// cursor and the selection. Positions given and taken are in characters;
// inside, they are byte offsets at the starts of characters. Every text put
// in holds up to its first line break, as a single-line field keeps of a
// text pasted with its line end.
class PasswordText {
public:
    // Where a key takes the cursor. The field shows no words, so a step by a
    // word goes to the end of the text it points to.
    enum class Step { PreviousCharacter, NextCharacter, Start, End };

    // Wipes the old text, then holds `text`; the cursor at its end.
    void Set(const char* text);
    void Clear();
    CString Text() const { return CString(m_text.Text()); }

    int CharacterCount() const { return CharactersBefore(m_text.Size()); }
    int Cursor() const { return CharactersBefore(m_cursor); }
    void Selection(int& start, int& end) const;
    // The cursor goes to `end`; an `end` of -1, or past the text, is its end.
    void Select(int start, int end);
    // Collapses the selection where the cursor is.
    void Deselect() { m_anchor = m_cursor; }
    // The cursor to before `character`; with `select` the selection grows
    // or shrinks to it.
    void MoveTo(int character, bool select);

    // An arrow key without `select` puts the cursor at the side of a
    // selection it points to.
    void Move(Step step, bool select);
    // The selection, or without one the text from the cursor to where
    // `step` leads.
    void Delete(Step step);
    void DeleteSelection();
    // `text` over the selection, as if typed.
    void Insert(const char* text);
    // One UTF-16 unit of a typed character, as a window message brings it:
    // a character beyond the first plane comes as two, the high surrogate
    // first, and goes in when its low one follows. A surrogate without its
    // other half, and a control character, go nowhere.
    void Type(wchar_t unit);

private:
    void Replace(const char* bytes, std::size_t size);
    std::size_t StepFrom(std::size_t position, Step step) const;
    int CharactersBefore(std::size_t position) const;
    std::size_t PositionOfCharacter(int character) const;

    SecretBuffer m_text;
    std::size_t m_cursor = 0;
    std::size_t m_anchor = 0;
    // Half a typed character, until its other half comes.
    wchar_t m_highSurrogate = 0;
};

}  // namespace zorvan
