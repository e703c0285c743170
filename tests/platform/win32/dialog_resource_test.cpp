#include "platform/win32/dialog_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace zorvan {
namespace {

// The built template read back as the dialog manager reads it: the fixed
// parts through the system's own DLGTEMPLATE and DLGITEMTEMPLATE, the rest
// as words and NUL-terminated UTF-16 texts, each item on a 4-byte boundary.
class TemplateWords {
public:
    explicit TemplateWords(const std::vector<WORD>& words) : m_words(words) {}

    template <typename Fixed>
    Fixed Read() {
        Fixed fixed{};
        EXPECT_LE((m_at * sizeof(WORD)) + sizeof(Fixed), m_words.size() * sizeof(WORD));
        std::memcpy(&fixed, m_words.data() + m_at, sizeof(Fixed));
        m_at += sizeof(Fixed) / sizeof(WORD);
        return fixed;
    }
    WORD Word() {
        EXPECT_LT(m_at, m_words.size());
        return m_at < m_words.size() ? m_words[m_at++] : 0;
    }
    std::wstring Text() {
        std::wstring text;
        for (WORD unit = Word(); unit != 0; unit = Word()) {
            text += static_cast<wchar_t>(unit);
        }
        return text;
    }
    // The padding before an item: one zero word at most.
    void SkipToDoubleWord() {
        if (const std::size_t at = m_at; at % 2 != 0) {
            EXPECT_EQ(Word(), 0) << "padding at word " << at;
        }
    }
    bool AtEnd() const { return m_at == m_words.size(); }

private:
    const std::vector<WORD>& m_words;
    std::size_t m_at = 0;
};

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

// Texts of odd and even lengths, so that some items need padding and some
// do not; a text outside ASCII; a place left of and above the dialog.
constexpr DialogItemTemplate Items[] = {
    {1000, ControlClass::Edit, "", 44, 6, 106, 12, Child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {1, ControlClass::Button, "&Compute", 8, 60, 42, 14, Child | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDC_STATIC, ControlClass::Static, "Schl\xc3\xbcssel", -3, -2, 34, 8, Child | SS_LEFT | WS_GROUP, 1000},
    {1004, ControlClass::Button, "Odd", 57, 60, 42, 14, Child | BS_PUSHBUTTON},
};

const DialogTemplate WithFont = {
    7, "Zorv\xc3\xa4n", WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, "MS Sans Serif", 8, 20, 30, 156, 80, Items,
};

struct ExpectedItem {
    WORD id;
    WORD classAtom;  // the system's: 0x80 button, 0x81 edit, 0x82 static
    const wchar_t* text;
};

constexpr ExpectedItem Expected[] = {
    {1000, 0x0081, L""},
    {1, 0x0080, L"&Compute"},
    {0xFFFF, 0x0082, L"Schl\u00fcssel"},
    {1004, 0x0080, L"Odd"},
};

TEST(DialogResourceTest, HeaderAndEveryItemAsTheDialogManagerReadsThem) {
    const std::vector<WORD> built = DialogResource(WithFont);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(built.data()) % sizeof(DWORD), 0u);
    TemplateWords words(built);

    const auto header = words.Read<DLGTEMPLATE>();
    EXPECT_EQ(header.style, WithFont.style);
    EXPECT_EQ(header.dwExtendedStyle, 0u);
    EXPECT_EQ(header.cdit, std::size(Items));
    EXPECT_EQ(header.x, 20);
    EXPECT_EQ(header.y, 30);
    EXPECT_EQ(header.cx, 156);
    EXPECT_EQ(header.cy, 80);
    EXPECT_EQ(words.Word(), 0) << "no menu";
    EXPECT_EQ(words.Word(), 0) << "the dialog manager's own window class";
    EXPECT_EQ(words.Text(), L"Zorv\u00e4n");
    EXPECT_EQ(words.Word(), 8) << "the font's point size";
    EXPECT_EQ(words.Text(), L"MS Sans Serif");

    for (std::size_t index = 0; index < std::size(Items); ++index) {
        SCOPED_TRACE(testing::Message() << "item " << index);
        const DialogItemTemplate& item = Items[index];
        words.SkipToDoubleWord();
        const auto fixed = words.Read<DLGITEMTEMPLATE>();
        EXPECT_EQ(fixed.style, item.style);
        EXPECT_EQ(fixed.dwExtendedStyle, 0u);
        EXPECT_EQ(fixed.x, item.x);
        EXPECT_EQ(fixed.y, item.y);
        EXPECT_EQ(fixed.cx, item.cx);
        EXPECT_EQ(fixed.cy, item.cy);
        EXPECT_EQ(fixed.id, Expected[index].id);
        EXPECT_EQ(words.Word(), 0xFFFF) << "a class atom follows";
        EXPECT_EQ(words.Word(), Expected[index].classAtom);
        EXPECT_EQ(words.Text(), Expected[index].text);
        EXPECT_EQ(words.Word(), 0) << "no creation data";
    }
    EXPECT_TRUE(words.AtEnd());
}

// Without DS_SETFONT the header ends at the caption: the dialog takes the
// system font, and the first item follows.
TEST(DialogResourceTest, NoFontWithoutSetFont) {
    DialogTemplate systemFont = WithFont;
    systemFont.style &= ~static_cast<DWORD>(DS_SETFONT);
    systemFont.items = std::span(Items, 1);
    const std::vector<WORD> built = DialogResource(systemFont);
    TemplateWords words(built);
    EXPECT_EQ(words.Read<DLGTEMPLATE>().cdit, 1);
    words.Word();
    words.Word();
    EXPECT_EQ(words.Text(), L"Zorv\u00e4n");
    words.SkipToDoubleWord();
    EXPECT_EQ(words.Read<DLGITEMTEMPLATE>().id, 1000);
}

}  // namespace
}  // namespace zorvan
