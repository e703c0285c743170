#include "engine/key_crunch.h"

#include <cstring>

#include "base/secret_buffer.h"
#include "base/secure_wipe.h"
#include "engine/block_compress.h"
#include "engine/byte_order.h"
#include "engine/md4.h"
#include "engine/md4_rounds.h"
#include "engine/md5.h"
#include "engine/md5_rounds.h"

namespace zorvan {
namespace {

// Writes straight into the caller's digest, which the caller wipes: a digest
// returned by value leaves a copy of itself in this frame, and the fold of
// that copy is the crunched key.
template <typename Context>
void DigestOf(const char* message, std::size_t length, Digest& digest) {
    Context context;
    context.Init();
    context.Update(message, length);
    context.Final(digest);
}

}  // namespace

int CrunchKey(HashAlgorithm algorithm, OtpKey& key, const char* seed, const char* passPhrase) {
    // The length is fixed before the high bits are cleared: a 0x80 byte turns
    // into a NUL that is still digested, not a terminator.
    const std::size_t seedLength = std::strlen(seed);
    const std::size_t passPhraseLength = std::strlen(passPhrase);
    const std::size_t length = seedLength + passPhraseLength;

    SecretBuffer joined;  // holds the pass phrase: wiped before it is released
    if (!joined.Reserve(length) || !joined.Append(seed, seedLength) || !joined.Append(passPhrase, passPhraseLength)) {
        return -1;
    }
    StripHighBits(joined.Data());

    Digest digest;
    if (algorithm == MD4) {
        DigestOf<Md4Context>(joined.Text(), length, digest);
    } else {
        DigestOf<Md5Context>(joined.Text(), length, digest);
    }
    joined.Clear();

    key = FoldDigest(digest);
    SecureWipe(digest.data(), digest.size());
    return 0;
}

void StepKey(OtpKey& key, HashAlgorithm algorithm) {
    // One transform of the key's single padded block, from the initial value.
    // The block's only variable words are the key itself, which the result
    // replaces, so unlike a transform of a block in memory it leaves no copy
    // to clear.
    const KeyBlock block(key);
    const ChainingValue digest = algorithm == MD4 ? Compress<md4_rounds::Md4Rounds>(InitialChainingValue, block)
                                                  : Compress<md5_rounds::Md5Rounds>(InitialChainingValue, block);
    // The fold read as words: A ^ C, then B ^ D, least significant byte first.
    StoreLittleEndian32(digest[0] ^ digest[2], key.data());
    StoreLittleEndian32(digest[1] ^ digest[3], key.data() + 4);
}

void StepKeyRepeatedly(OtpKey& key, HashAlgorithm algorithm, std::uint32_t count) {
    for (std::uint32_t step = 0; step < count; ++step) {
        StepKey(key, algorithm);
    }
}

void StripHighBits(char* text) {
    // The test comes before the clearing, so a 0x80 byte, which becomes NUL
    // here, does not end the walk.
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(*text & 0x7f);
    }
}

OtpKey FoldDigest(const Digest& digest) {
    OtpKey key;
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = digest[i] ^ digest[i + 8];
    }
    return key;
}

}  // namespace zorvan
