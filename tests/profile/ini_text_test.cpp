#include "profile/ini_text.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zorvan {
namespace {

using namespace std::string_literals;

struct LookupCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(FindIniValue, ReadsWindowsFormatFiles) {
    const LookupCase cases[] = {
        {"plain", "[Defaults]\nX=5\n", "Defaults", "X", "5"},
        {"crlf", "[Defaults]\r\nX=5\r\nY=6\r\n", "Defaults", "Y", "6"},
        {"no final line end", "[Defaults]\nX=5", "Defaults", "X", "5"},
        {"every CR before a line end", "[Defaults]\r\r\nX=5\r\r\n", "Defaults", "X", "5"},
        {"letter case of names", "[dEfAuLtS]\nautopaste=0\n", "Defaults", "AutoPaste", "0"},
        {"blanks around names and value", "  [ Defaults ]  \n\t X \t=\t a  b \t\n", "Defaults", "X", "a  b"},
        {"empty value", "[Defaults]\nChallenge=\n", "Defaults", "Challenge", ""},
        {"value keeps its own signs", "[D]\nC=\"a=b\" ;[c]\n", "D", "C", "\"a=b\" ;[c]"},
        {"comment is no key", "[D]\n;X=1\n  ; X=2\nX=3\n", "D", "X", "3"},
        {"line without equals is no key", "[D]\nX\nX=3\n", "D", "X", "3"},
        {"first duplicate key wins", "[D]\nX=1\nx=2\n", "D", "X", "1"},
        {"first duplicate section wins", "[D]\nY=1\n[d]\nX=2\n", "D", "X", std::nullopt},
        {"key of another section", "[Other]\nX=1\n[D]\nY=2\n", "D", "X", std::nullopt},
        {"key before any section", "X=1\n[D]\n", "D", "X", std::nullopt},
        {"missing section", "[Other]\nX=1\n", "D", "X", std::nullopt},
        {"empty text", "", "D", "X", std::nullopt},
        {"header with text after it", "[D] ; note\nX=1\n", "D", "X", "1"},
        {"NUL bytes and garbage around", "\0\xff\x01\n[D]\nX=1\n\0\0junk\xfe"s, "D", "X", "1"},
        {"NUL inside a value", "[D]\nX=a\0b\n"s, "D", "X", "a\0b"s},
    };
    for (const LookupCase& c : cases) {
        const std::optional<std::string_view> found = FindIniValue(c.text, c.section, c.key);
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.expected) << c.name;
    }
}

struct EditCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST(SetIniValue, EditsOneKeyAndKeepsEverythingElse) {
    const EditCase cases[] = {
        {"new file", "", "Defaults", "X", "20", "[Defaults]\nX=20\n"},
        {"replace in place, keeping the file's spelling of the key",
         "; Zorvan\n[Other]\nX=9\n\n[Defaults]\nY=2\n  x = old \nZ=3\n", "Defaults", "X", "new",
         "; Zorvan\n[Other]\nX=9\n\n[Defaults]\nY=2\nx=new\nZ=3\n"},
        {"add after the section's last key, before what follows", "[Defaults]\nY=2\n; about E\n\n[E]\nq=1\n",
         "Defaults", "X", "1", "[Defaults]\nY=2\nX=1\n; about E\n\n[E]\nq=1\n"},
        {"add to a section without keys", "[Defaults]\n[E]\n", "Defaults", "X", "1", "[Defaults]\nX=1\n[E]\n"},
        {"add a section after text without a final line end", "[A]\nk=v", "Defaults", "X", "1",
         "[A]\nk=v\n\n[Defaults]\nX=1\n"},
        {"add a section after a blank line", "[A]\nk=v\n\n", "Defaults", "X", "1", "[A]\nk=v\n\n[Defaults]\nX=1\n"},
        {"CRLF becomes LF", "[Defaults]\r\nX=0\r\nY=1\r\n", "defaults", "x", "1", "[Defaults]\nX=1\nY=1\n"},
        {"CRs before LF go", "[Defaults]\r\r\nX=0\r\n", "Defaults", "Y", "1", "[Defaults]\nX=0\nY=1\n"},
        {"only the first duplicate section is edited", "[D]\nY=1\n[D]\nX=0\n", "D", "X", "1",
         "[D]\nY=1\nX=1\n[D]\nX=0\n"},
        {"only the first duplicate key is edited", "[D]\nX=0\nX=5\n", "D", "X", "1", "[D]\nX=1\nX=5\n"},
        {"empty value", "[D]\nX=0\n", "D", "X", "", "[D]\nX=\n"},
    };
    for (const EditCase& c : cases) {
        EXPECT_EQ(SetIniValue(c.before, c.section, c.key, c.value, "\n"), c.after) << c.name;
        std::string afterInCrlf;
        for (const char letter : std::string_view(c.after)) {
            afterInCrlf += letter == '\n' ? "\r\n" : std::string(1, letter);
        }
        EXPECT_EQ(SetIniValue(c.before, c.section, c.key, c.value, "\r\n"), afterInCrlf) << c.name << ", in CRLF";
    }
}

TEST(SetIniValue, EveryWritableValueReadsBackUnchanged) {
    const std::string messyFile =
        "\xef\xbb\xbfjunk\0\n; comment\r\n[Defaults]\r\nChallenge = old\r\n[defaults]\nChallenge=second\n[Z]"s;
    const std::string values[] = {
        "",
        "-8",
        "-2147483648",
        "otp-md5 499 ke1234",
        "otp-md4  12   seed  extra words",
        "a=b=c",
        "[Defaults]",
        ";not a comment",
        "\"quoted\"",
        "'single'",
        "tab\tinside",
        "\xe4\xf6\xfc high bytes \xff",
        std::string(300, 'w'),
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(IsWritableIniEntry("Defaults", "Challenge", value));
        const std::string written = SetIniValue(messyFile, "Defaults", "Challenge", value, "\n");
        EXPECT_EQ(FindIniValue(written, "Defaults", "Challenge").value_or("(no value)"), value);
        EXPECT_NE(written.find("junk\0\n; comment\n"s), std::string::npos) << "foreign lines kept";
    }
}

TEST(IsWritableIniEntry, RefusesWhatWouldNotReadBackAsTheSameKey) {
    struct Entry {
        const char* section;
        const char* key;
        const char* value;
        bool writable;
    };
    const Entry entries[] = {
        {"Defaults", "Challenge", "otp-md5 499 ke1234", true},
        {"Defaults", "Challenge", "", true},
        {"Defaults", "Challenge", "line\nAutoPaste=0", false},
        {"Defaults", "Challenge", "cr\r", false},
        {"Defaults", "Chal\nlenge", "v", false},
        {"Defaults", "a=b", "v", false},
        {"Defaults", "", "v", false},
        {"Defaults", "  ", "v", false},
        {"Defaults", "[X]", "v", false},
        {"Defaults", " ;X", "v", false},
        {"Def]aults", "X", "v", false},
        {"Def\naults", "X", "v", false},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(IsWritableIniEntry(e.section, e.key, e.value), e.writable)
            << e.section << " / " << e.key << " / " << e.value;
    }
}

}  // namespace
}  // namespace zorvan
