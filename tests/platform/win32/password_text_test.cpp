// What editing does to the password field's text: typed UTF-16 units into
// UTF-8, the cursor and selection over characters of one to four bytes, and
// text put in up to its first line break.

#include "platform/win32/password_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvan {
namespace {

using Step = PasswordText::Step;

void Type(PasswordText& text, const std::wstring& units) {
    for (const wchar_t unit : units) {
        text.Type(unit);
    }
}

struct EditCase {
    const char* name;
    const wchar_t* typed;
    void (*edit)(PasswordText&);
    const char* text;
    int cursor;
};

// U+00E4 and U+20AC take two and three bytes, U+1F511 four, and two
// UTF-16 units as it is typed.
constexpr EditCase EditCases[] = {
    {"typed", L"pass word", [](PasswordText&) {}, "pass word", 9},
    {"Backspace and Delete", L"abcd",
     [](PasswordText& t) {
         t.Move(Step::PreviousCharacter, false);
         t.Move(Step::PreviousCharacter, false);
         t.Delete(Step::PreviousCharacter);
         t.Delete(Step::NextCharacter);
     },
     "ad", 1},
    {"Home and End", L"bc",
     [](PasswordText& t) {
         t.Move(Step::Start, false);
         t.Type(L'a');
         t.Move(Step::End, false);
         t.Type(L'd');
     },
     "abcd", 4},
    {"beyond ASCII, one step a character", L"\u00e4\u20ac\U0001F511x",
     [](PasswordText& t) {
         t.Move(Step::PreviousCharacter, false);
         t.Move(Step::PreviousCharacter, false);
         t.Delete(Step::PreviousCharacter);
     },
     "\xc3\xa4\xf0\x9f\x94\x91x", 1},
    {"Delete beyond the first plane", L"a\U0001F511b",
     [](PasswordText& t) {
         t.Move(Step::Start, false);
         t.Move(Step::NextCharacter, false);
         t.Delete(Step::NextCharacter);
     },
     "ab", 1},
    {"Shift selects", L"abcd",
     [](PasswordText& t) {
         t.Move(Step::PreviousCharacter, true);
         t.Move(Step::PreviousCharacter, true);
         t.Delete(Step::PreviousCharacter);
     },
     "ab", 2},
    {"an arrow goes to the side of the selection", L"abcd",
     [](PasswordText& t) {
         t.Select(1, 3);
         t.Move(Step::NextCharacter, false);
         t.Type(L'x');
     },
     "abcxd", 4},
    {"select all, then type over", L"old",
     [](PasswordText& t) {
         t.Select(0, -1);
         t.Type(L'n');
     },
     "n", 1},
    {"a selection past the end ends at the end", L"abc",
     [](PasswordText& t) {
         t.Select(1, 99);
         t.DeleteSelection();
     },
     "a", 1},
    {"deleting to the start", L"two words",
     [](PasswordText& t) {
         t.Move(Step::PreviousCharacter, false);
         t.Delete(Step::Start);
     },
     "s", 0},
    {"a click's drag selects", L"abcd",
     [](PasswordText& t) {
         t.MoveTo(1, false);
         t.MoveTo(3, true);
         t.DeleteSelection();
     },
     "ad", 1},
    {"no selection, nothing cut", L"abc", [](PasswordText& t) { t.DeleteSelection(); }, "abc", 3},
    // A surrogate without its other half, and control characters, which
    // are keys and not text.
    {"halves and controls go nowhere",
     L"a\xD83D"
     "b\xDD11\x0001\x001B\x007F\x0085"
     "c",
     [](PasswordText&) {}, "abc", 3},
    {"pasted up to the first line break", L"> ", [](PasswordText& t) { t.Insert("first\r\nsecond"); }, "> first", 7},
};

TEST(PasswordText, EditsAsAFieldDoes) {
    for (const EditCase& edit : EditCases) {
        PasswordText text;
        Type(text, edit.typed);
        edit.edit(text);
        EXPECT_EQ(std::string(text.Text()), edit.text) << edit.name;
        EXPECT_EQ(text.Cursor(), edit.cursor) << edit.name;
    }
}

TEST(PasswordText, SetAndClearStartAfresh) {
    PasswordText text;
    Type(text, L"\xD83D");  // half a character, which Clear forgets
    text.Set("new\ntext");
    EXPECT_EQ(std::string(text.Text()), "new");
    EXPECT_EQ(text.Cursor(), 3);
    text.Select(0, 1);
    text.Clear();
    text.Type(L'\xDD11');
    EXPECT_EQ(std::string(text.Text()), "");
    int start = -1;
    int end = -1;
    text.Selection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

}  // namespace
}  // namespace zorvan
