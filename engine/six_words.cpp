#include "engine/six_words.h"

namespace zorvan {

char* EncodeSixWords(char* output, const OtpKey& key) {
    // The key's 64 bits, then the two check bits at the top of a ninth byte.
    std::uint8_t work[9] = {};
    for (std::size_t i = 0; i < 8; ++i) {
        work[i] = key[i];
    }
    std::uint32_t checkSum = 0;
    for (int bit = 0; bit < 64; bit += 2) {
        checkSum += ExtractBits(work, bit, 2);
    }
    work[8] = static_cast<std::uint8_t>((checkSum & 3) << 6);

    char* end = output;
    for (int word = 0; word < 6; ++word) {
        if (word > 0) {
            *end++ = ' ';
        }
        // A four-letter cell has no terminator: copy at most its four bytes.
        const char* cell = SixWordDictionary[ExtractBits(work, 11 * word, 11)];
        for (int letter = 0; letter < 4 && cell[letter] != '\0'; ++letter) {
            *end++ = cell[letter];
        }
    }
    *end = '\0';
    return output;
}

std::uint32_t ExtractBits(const std::uint8_t* bytes, int start, int length) {
    // The bytes that hold the bits, one to three of them, as the high bytes of
    // a 24-bit big-endian value.
    const int first = start / 8;
    const int last = (start + length - 1) / 8;
    std::uint32_t value = 0;
    for (int i = first; i < first + 3; ++i) {
        value = value << 8 | (i <= last ? bytes[i] : 0u);
    }
    return (value >> (24 - start % 8 - length)) & (0xffffu >> (16 - length));
}

}  // namespace zorvan
