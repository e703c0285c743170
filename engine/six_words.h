#pragma once

#include <cstdint>

#include "engine/otp_key.h"

namespace zorvan {

// The standard dictionary: 2048 cells of 4 bytes. Words shorter than four
// letters are padded with NUL bytes; four-letter words fill their cell and
// have no terminator.
extern const char SixWordDictionary[2048][4];

// Writes the six words for `key`, upper case, joined by single spaces and
// NUL-terminated, into `output` (at least 30 bytes) and returns `output`.
char* EncodeSixWords(char* output, const OtpKey& key);

// The `length` bits (1 to 16) from bit `start` on, bit 0 being the most
// significant bit of bytes[0]. Reads only the bytes that hold those bits.
std::uint32_t ExtractBits(const std::uint8_t* bytes, int start, int length);

}  // namespace zorvan
