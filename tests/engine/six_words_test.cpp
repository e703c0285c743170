#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/six_words.h"
#include "hex.h"

namespace zorvan {
namespace {

std::string Entry(int index) {
    const char* cell = SixWordDictionary[index];
    return std::string(cell, std::find(cell, cell + 4, '\0'));
}

TEST(SixWordDictionary, IsTheStandardDictionary) {
    EXPECT_EQ(Entry(0), "A");
    EXPECT_EQ(Entry(570), "YOU");
    EXPECT_EQ(Entry(571), "ABED");
    EXPECT_EQ(Entry(2047), "YOKE");

    // Two groups, each in ascending order: 571 words of one to three letters,
    // NUL-padded, then 1477 of four; upper-case letters only.
    int countByLength[5] = {};
    for (int i = 0; i < 2048; ++i) {
        const std::string word = Entry(i);
        ++countByLength[word.size()];
        EXPECT_EQ(word.size() == 4, i >= 571) << i;
        EXPECT_EQ(word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << i;
        for (std::size_t pad = word.size(); pad < 4; ++pad) {
            EXPECT_EQ(SixWordDictionary[i][pad], '\0') << i;
        }
        if (i != 0 && i != 571) {
            EXPECT_LT(Entry(i - 1), word) << i;
        }
    }
    EXPECT_EQ(countByLength[1], 3);
    EXPECT_EQ(countByLength[2], 49);
    EXPECT_EQ(countByLength[3], 519);

    // FNV-1a over the 8192 bytes of the table as RFC 2289 Appendix D prints it.
    std::uint64_t hash = 0xcbf29ce484222325;
    for (int i = 0; i < 2048; ++i) {
        for (char byte : SixWordDictionary[i]) {
            hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3;
        }
    }
    EXPECT_EQ(hash, 0x08d0f09c1faf0370u);
}

TEST(EncodeSixWords, WritesTheWordsWithTheirCheckBits) {
    const struct {
        const char* keyHex;
        const char* words;
    } cases[] = {
        {"0000000000000000", "A A A A A A"},  // check sum 0
        // Check sum 96, whose two low bits are 00: the last word is entry
        // 2044, not 2047. Entry 2047 sits at the end of the table: four
        // letters and nothing after them.
        {"ffffffffffffffff", "YOKE YOKE YOKE YOKE YOKE YEAR"},
        {"0000000000000003", "A A A A A AN"},                 // check sum 3: index 3 * 4 + 3
        {"85c43ee03857765b", "FOWL KID MASH DEAD DUAL OAF"},  // RFC 2289's parity example
        {"d1854218ebbb0b51", "ROME MUG FRED SCAN LIVE LACE"},
    };
    for (const auto& c : cases) {
        // Exactly 30 bytes on the heap, filled with junk beforehand.
        std::vector<char> output(30, 'X');
        EXPECT_EQ(EncodeSixWords(output.data(), testing::FromHex<8>(c.keyHex)), output.data());
        EXPECT_STREQ(output.data(), c.words) << c.keyHex;
    }
}

TEST(ExtractBits, ReadsOnlyTheBytesThatHoldTheBits) {
    const std::uint8_t pattern[] = {0xa5, 0x3c, 0xf0, 0x81};
    const struct {
        int start;
        int length;
        std::uint32_t bits;
    } cases[] = {
        {0, 1, 0x1},    {0, 2, 0x2},     {6, 2, 0x1},     {7, 2, 0x2},     {15, 1, 0x0},
        {3, 11, 0x14f}, {8, 16, 0x3cf0}, {5, 16, 0xa79e}, {7, 16, 0x9e78}, {30, 2, 0x1},
    };
    for (const auto& c : cases) {
        // A heap copy that ends right after the last byte holding the bits.
        const std::vector<std::uint8_t> bytes(pattern, pattern + (c.start + c.length - 1) / 8 + 1);
        EXPECT_EQ(ExtractBits(bytes.data(), c.start, c.length), c.bits) << c.start << ", " << c.length;
    }
}

}  // namespace
}  // namespace zorvan
