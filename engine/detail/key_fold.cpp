#include "engine/detail/key_fold.h"

#include "engine/detail/byte_order.h"

namespace zorvan {

void StripHighBits(char* text) {
    // The test comes before the clearing, so a 0x80 byte, which becomes NUL
    // here, does not end the walk.
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(*text & 0x7f);
    }
}

OtpKey FoldDigest(const Digest128& digest) {
    OtpKey key;
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = digest[i] ^ digest[i + 8];
    }
    return key;
}

OtpKey FoldSha1Digest(const Digest160& digest) {
    auto word = [&](std::size_t i) { return LoadBigEndian32(digest.data() + 4 * i); };
    OtpKey key;
    StoreLittleEndian32(word(0) ^ word(2) ^ word(4), key.data());
    StoreLittleEndian32(word(1) ^ word(3), key.data() + 4);
    return key;
}

}  // namespace zorvan
