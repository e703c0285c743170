#include "ui/widest_response.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ascii_case.h"
#include "engine/six_words.h"
#include "platform/font_metrics.h"

namespace zorvan {

namespace {

constexpr std::size_t Words = std::size(SixWordDictionary);
constexpr int Letters = 26;

std::string LowerCaseWord(std::size_t index) {
    const char* cell = SixWordDictionary[index];
    std::string word(cell, strnlen(cell, sizeof SixWordDictionary[0]));
    std::transform(word.begin(), word.end(), word.begin(), LowerCaseAscii);
    return word;
}

}  // namespace

std::string WidestResponse(const CFontMetrics& metrics) {
    // Shaping a word costs far more than adding up its letters' widths, so
    // each word's width is first estimated as that sum. Kerning and ligatures
    // make a word of four letters wider than the sum by a small part of the
    // font's height (a fifteenth at most, in some fifty desktop fonts), so no
    // word whose estimate falls a quarter of the height short of a measured
    // width can be the widest; every other word is measured exactly, in
    // fractions of a pixel (whole pixels round words of nearly the same width
    // alike, and six of the wrong one fall a pixel short). A letter is
    // measured as a word of one letter, shaped as the words are.
    std::array<double, Letters> letterWidths{};
    for (int letter = 0; letter < Letters; ++letter) {
        const char text[] = {static_cast<char>('a' + letter), '\0'};
        letterWidths[static_cast<std::size_t>(letter)] = metrics.GetTextWidth(text);
    }
    std::array<double, Words> estimates{};
    std::size_t widestEstimated = 0;
    for (std::size_t index = 0; index < Words; ++index) {
        for (const char letter : LowerCaseWord(index)) {
            estimates[index] += letterWidths[static_cast<std::size_t>(letter - 'a')];
        }
        if (estimates[index] > estimates[widestEstimated]) {
            widestEstimated = index;
        }
    }
    const double shapingBound = metrics.GetHeight() / 4;

    // In dictionary order, so that of words equally wide the first wins.
    double widestWidth = metrics.GetTextWidth(LowerCaseWord(widestEstimated).c_str());
    std::size_t widest = widestEstimated;
    for (std::size_t index = 0; index < Words; ++index) {
        if (index == widestEstimated || estimates[index] + shapingBound < widestWidth) {
            continue;
        }
        const double width = metrics.GetTextWidth(LowerCaseWord(index).c_str());
        if (width > widestWidth || (width == widestWidth && index < widest)) {
            widestWidth = width;
            widest = index;
        }
    }

    const std::string widestWord = LowerCaseWord(widest);
    std::string response = widestWord;
    for (int count = 1; count < 6; ++count) {
        response += ' ' + widestWord;
    }
    return response;
}

}  // namespace zorvan
