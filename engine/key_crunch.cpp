#include "engine/key_crunch.h"

#include <cstring>

#include "base/secret_buffer.h"
#include "base/secure_wipe.h"
#include "engine/block_compress.h"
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

// `count` one-way steps of one digest. The key's two words stay in registers
// from the first step to the last: the block's other words are constants, and
// each step's result is the next step's block, so nothing is left in memory
// to clear.
template <typename Rounds>
void StepChain(OtpKey& key, std::uint32_t count) {
    KeyBlock block(key);
    for (std::uint32_t step = 0; step < count; ++step) {
        block = StepKeyBlock<Rounds>(block);
    }
    block.Store(key);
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

void StepKey(OtpKey& key, HashAlgorithm algorithm) { StepKeyRepeatedly(key, algorithm, 1); }

void StepKeyRepeatedly(OtpKey& key, HashAlgorithm algorithm, std::uint32_t count) {
    if (algorithm == MD4) {
        StepChain<md4_rounds::Md4Rounds>(key, count);
    } else {
        StepChain<md5_rounds::Md5Rounds>(key, count);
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
