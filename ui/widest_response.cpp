#include "ui/widest_response.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"
#include "engine/six_words.h"
#include "platform/qt_text.h"

std::string WidestResponse(const QFontMetricsF& metrics) {
    // Measured in fractions of a pixel: whole pixels round words of nearly
    // the same width alike, and six of the wrong one fall a pixel short.
    std::string widestWord;
    qreal widestWidth = -1;
    for (const char* cell : zorvan::SixWordDictionary) {
        std::string word(cell, strnlen(cell, sizeof zorvan::SixWordDictionary[0]));
        std::transform(word.begin(), word.end(), word.begin(), zorvan::LowerCaseAscii);
        const qreal width = metrics.horizontalAdvance(ToQString(word.c_str()));
        if (width > widestWidth) {
            widestWidth = width;
            widestWord = std::move(word);
        }
    }
    std::string response = widestWord;
    for (int count = 1; count < 6; ++count)
        response += ' ' + widestWord;
    return response;
}
