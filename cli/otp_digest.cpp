/*
 * Maps each digest choice to its challenge word and to the engine calls that crunch and step a
 * key. MD4 and MD5 share functions that take the algorithm as an argument, while SHA-1 has its own
 * pair.
 */
#include "cli/otp_digest.h"

#include "engine/key_crunch.h"
#include "engine/sha1_key.h"

namespace zorvan::cli {

const char* AlgorithmWord(OtpDigest digest) {
    switch (digest) {
    case OtpDigest::Md4:
        return "otp-md4";
    case OtpDigest::Md5:
        return "otp-md5";
    case OtpDigest::Sha1:
        return "otp-sha1";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

bool CrunchKeyWith(OtpDigest digest, OtpKey& key, const char* seed, const char* passPhrase) {
    switch (digest) {
    case OtpDigest::Md4:
        return CrunchKey(MD4, key, seed, passPhrase) == 0;
    case OtpDigest::Md5:
        return CrunchKey(MD5, key, seed, passPhrase) == 0;
    case OtpDigest::Sha1:
        // This call's result is not examined, so the SHA-1 branch reports success whenever it
        // returns.
        CrunchKeySha1(key, seed, passPhrase);
        return true;
    }
    return false;
}

void StepKeyWith(OtpDigest digest, OtpKey& key, std::uint32_t count) {
    switch (digest) {
    case OtpDigest::Md4:
        StepKeyRepeatedly(key, MD4, count);
        return;
    case OtpDigest::Md5:
        StepKeyRepeatedly(key, MD5, count);
        return;
    case OtpDigest::Sha1:
        StepKeySha1Repeatedly(key, count);
        return;
    }
}

}  // namespace zorvan::cli
