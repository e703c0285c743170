#include "engine/sha1_key.h"

#include <algorithm>
#include <cstring>

#include "base/secure_wipe.h"
#include "engine/byte_order.h"

namespace zorvan {
namespace {

// Feeds `length` bytes of `text` to the digest with bit 7 of each cleared,
// through a block on the stack that is cleared after use. A 0x80 byte is
// digested as a 0x00 byte and still counts.
void UpdateWithHighBitsCleared(Sha1Context& context, const char* text, std::size_t length) {
    std::uint8_t block[64];
    while (length > 0) {
        const std::size_t taken = std::min(length, sizeof block);
        for (std::size_t i = 0; i < taken; ++i) {
            block[i] = static_cast<std::uint8_t>(text[i] & 0x7f);
        }
        context.Update(block, taken);
        text += taken;
        length -= taken;
    }
    SecureWipe(block, sizeof block);
}

// Writes the fold over `key`; the digest, whose fold it is, is cleared.
void FoldInto(OtpKey& key, Sha1Context& context) {
    Sha1Digest digest;
    context.Final(digest);
    key = FoldSha1Digest(digest);
    SecureWipe(digest.data(), digest.size());
}

}  // namespace

void CrunchKeySha1(OtpKey& key, const char* seed, const char* passPhrase) {
    Sha1Context context;
    context.Init();
    UpdateWithHighBitsCleared(context, seed, std::strlen(seed));
    UpdateWithHighBitsCleared(context, passPhrase, std::strlen(passPhrase));
    FoldInto(key, context);
}

void StepKeySha1(OtpKey& key) {
    Sha1Context context;
    context.Init();
    context.Update(key.data(), key.size());
    FoldInto(key, context);
}

void StepKeySha1Repeatedly(OtpKey& key, std::uint32_t count) {
    for (std::uint32_t step = 0; step < count; ++step) {
        StepKeySha1(key);
    }
}

OtpKey FoldSha1Digest(const Sha1Digest& digest) {
    auto word = [&](std::size_t i) { return LoadBigEndian32(digest.data() + 4 * i); };
    OtpKey key;
    StoreLittleEndian32(word(0) ^ word(2) ^ word(4), key.data());
    StoreLittleEndian32(word(1) ^ word(3), key.data() + 4);
    return key;
}

}  // namespace zorvan
