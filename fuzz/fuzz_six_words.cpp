// Key bytes into EncodeSixWords, and bit ranges into ExtractBits, each
// checked against an encoding done one bit at a time.
//
// Input: 8 key bytes (missing ones are zero); then optionally two bytes that
// choose a bit range (start, length) for ExtractBits over the input itself.

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/six_words.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace zorvan;

// Bit `position` of `bytes`, bit 0 being the most significant bit of bytes[0].
unsigned Bit(const std::uint8_t* bytes, int position) { return (bytes[position / 8] >> (7 - position % 8)) & 1u; }

std::uint32_t BitsOneByOne(const std::uint8_t* bytes, int start, int length) {
    std::uint32_t value = 0;
    for (int position = start; position < start + length; ++position) {
        value = value << 1 | Bit(bytes, position);
    }
    return value;
}

// The 64 key bits, then the two low bits of the sum of the 32 two-bit groups,
// cut into six 11-bit dictionary indexes.
std::string SixWordsOneBitAtATime(const OtpKey& key) {
    unsigned bits[66];
    for (int position = 0; position < 64; ++position) {
        bits[position] = Bit(key.data(), position);
    }
    unsigned sum = 0;
    for (int position = 0; position < 64; position += 2) {
        sum += bits[position] * 2 + bits[position + 1];
    }
    bits[64] = (sum >> 1) & 1u;
    bits[65] = sum & 1u;

    std::string words;
    for (int word = 0; word < 6; ++word) {
        unsigned index = 0;
        for (int position = word * 11; position < word * 11 + 11; ++position) {
            index = index * 2 + bits[position];
        }
        const char* cell = SixWordDictionary[index];
        if (word > 0) {
            words += ' ';
        }
        words.append(cell, strnlen(cell, 4));
    }
    return words;
}

void CheckEncoding(const OtpKey& keyBytes, std::string_view input) {
    // Key and output on the heap at their exact sizes, so that the sanitizer
    // sees any access outside them; the output starts full of non-NUL bytes.
    const auto key = std::make_unique<OtpKey>(keyBytes);
    constexpr std::size_t OutputSize = 30;
    const auto output = std::make_unique<char[]>(OutputSize);
    std::memset(output.get(), '#', OutputSize);

    const char* returned = EncodeSixWords(output.get(), *key);
    FUZZ_CHECK(returned == output.get(), input);
    FUZZ_CHECK(*key == keyBytes, input);
    FUZZ_CHECK(std::memchr(output.get(), '\0', OutputSize) != nullptr, input);
    FUZZ_CHECK(output.get() == SixWordsOneBitAtATime(keyBytes), input);
}

// ExtractBits over exactly the bytes that hold the range: the ones before it
// are poisoned and the ones after it are not allocated, so the sanitizer
// sees a read of any byte that holds none of the requested bits.
void CheckExtractBits(std::string_view bytes, int start, int length, std::string_view input) {
    const std::size_t first = static_cast<std::size_t>(start / 8);
    const std::size_t end = static_cast<std::size_t>((start + length - 1) / 8 + 1);
    const auto copy = std::make_unique<std::uint8_t[]>(end);
    bytes.copy(reinterpret_cast<char*>(copy.get()), end);
    const std::uint32_t expected = BitsOneByOne(copy.get(), start, length);

    ASAN_POISON_MEMORY_REGION(copy.get(), first);
    const std::uint32_t value = ExtractBits(copy.get(), start, length);
    ASAN_UNPOISON_MEMORY_REGION(copy.get(), first);
    FUZZ_CHECK(value == expected, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    OtpKey key{};
    input.copy(reinterpret_cast<char*>(key.data()), key.size());
    CheckEncoding(key, input);

    if (size >= key.size() + 2) {
        // A range of 1 to 16 bits that lies within the key bytes.
        const std::string_view bits = input.substr(0, key.size());
        const int length = data[key.size() + 1] % 16 + 1;
        const int start = data[key.size()] % (64 - length + 1);
        CheckExtractBits(bits, start, length, input);
    }
    return 0;
}
