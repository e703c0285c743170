#include "platform/win32/field_names.h"

#include <gtest/gtest.h>

namespace zorvan {
namespace {

struct LabelCase {
    const wchar_t* text;
    const wchar_t* name;
    const wchar_t* shortcut;
};

// The name is the label as shown; the shortcut is its mnemonic, lower case
// as the system's own controls give theirs.
constexpr LabelCase Labels[] = {
    {L"Challenge", L"Challenge", L""},
    {L"Chal&lenge", L"Challenge", L"Alt+l"},
    {L"&Password", L"Password", L"Alt+p"},
    {L"Fish && &Chips", L"Fish & Chips", L"Alt+c"},        // a doubled mark shows one, and is no mnemonic
    {L"&One &Two", L"One Two", L"Alt+o"},                  // the first mnemonic counts
    {L"Trailing&", L"Trailing", L""},                      // a mark at the end marks nothing
    {L"&\u00c4rger", L"\u00c4rger", L"Alt+\u00e4"},        // lower case outside ASCII too
    {L"&\U0001D538x", L"\U0001D538x", L"Alt+\U0001D538"},  // a character of two units stays whole
    {L"", L"", L""},
};

TEST(FieldNamesTest, LabelTextToNameAndShortcut) {
    for (const LabelCase& label : Labels) {
        SCOPED_TRACE(testing::Message() << "label \"" << label.text << "\"");
        const LabelName name = NameOfLabel(label.text);
        EXPECT_EQ(name.name, label.name);
        EXPECT_EQ(name.shortcut, label.shortcut);
    }
}

}  // namespace
}  // namespace zorvan
