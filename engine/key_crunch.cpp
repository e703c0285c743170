#include "engine/key_crunch.h"

#include <cstring>

#include "base/secret_buffer.h"
#include "base/secure_wipe.h"
#include "engine/detail/block_compress.h"
#include "engine/detail/key_fold.h"
#include "engine/detail/md4.h"
#include "engine/detail/md4_rounds.h"
#include "engine/detail/md5.h"
#include "engine/detail/md5_rounds.h"
#include "engine/detail/sha1.h"

namespace zorvan {
namespace {

OtpKey Fold(const Digest128& digest) { return FoldDigest(digest); }
OtpKey Fold(const Digest160& digest) { return FoldSha1Digest(digest); }

// Writes straight into the caller's digest, which the caller wipes: a digest
// returned by value leaves a copy of itself in this frame, and the fold of
// that copy is the crunched key.
template <typename Context>
void DigestOf(const void* message, std::size_t length, typename Context::Output& digest) {
    Context context;
    context.Init();
    context.Update(message, length);
    context.Final(digest);
}

template <typename Context>
bool CrunchWith(OtpKey& key, const char* seed, const char* passPhrase) {
    // The length is fixed before the high bits are cleared: a 0x80 byte turns
    // into a NUL that is still digested, not a terminator.
    const std::size_t seedLength = std::strlen(seed);
    const std::size_t passPhraseLength = std::strlen(passPhrase);
    const std::size_t length = seedLength + passPhraseLength;

    SecretBuffer joined;  // holds the pass phrase: wiped before it is released
    if (!joined.Reserve(length) || !joined.Append(seed, seedLength) || !joined.Append(passPhrase, passPhraseLength)) {
        return false;
    }
    StripHighBits(joined.Data());

    typename Context::Output digest;
    DigestOf<Context>(joined.Text(), length, digest);
    joined.Clear();

    key = Fold(digest);
    SecureWipe(digest.data(), digest.size());
    return true;
}

// `count` one-way steps of MD4 or MD5. The key's two words stay in registers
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

// `count` one-way steps of SHA-1, each a digest of the key's 8 bytes.
void StepSha1Chain(OtpKey& key, std::uint32_t count) {
    Digest160 digest;
    for (std::uint32_t step = 0; step < count; ++step) {
        DigestOf<Sha1Context>(key.data(), key.size(), digest);
        key = FoldSha1Digest(digest);
    }
    SecureWipe(digest.data(), digest.size());
}

}  // namespace

bool CrunchOtpKey(OtpAlgorithm algorithm, OtpKey& key, const char* seed, const char* passPhrase) {
    switch (algorithm) {
    case OtpAlgorithm::Md4:
        return CrunchWith<Md4Context>(key, seed, passPhrase);
    case OtpAlgorithm::Md5:
        return CrunchWith<Md5Context>(key, seed, passPhrase);
    case OtpAlgorithm::Sha1:
        return CrunchWith<Sha1Context>(key, seed, passPhrase);
    }
    return false;
}

void StepOtpKey(OtpKey& key, OtpAlgorithm algorithm, std::uint32_t count) {
    switch (algorithm) {
    case OtpAlgorithm::Md4:
        StepChain<md4_rounds::Md4Rounds>(key, count);
        return;
    case OtpAlgorithm::Md5:
        StepChain<md5_rounds::Md5Rounds>(key, count);
        return;
    case OtpAlgorithm::Sha1:
        StepSha1Chain(key, count);
        return;
    }
}

int CrunchKey(HashAlgorithm algorithm, OtpKey& key, const char* seed, const char* passPhrase) {
    return CrunchOtpKey(CalculatorAlgorithm(algorithm), key, seed, passPhrase) ? 0 : -1;
}

void StepKey(OtpKey& key, HashAlgorithm algorithm) { StepKeyRepeatedly(key, algorithm, 1); }

void StepKeyRepeatedly(OtpKey& key, HashAlgorithm algorithm, std::uint32_t count) {
    StepOtpKey(key, CalculatorAlgorithm(algorithm), count);
}

}  // namespace zorvan
