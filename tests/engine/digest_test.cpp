#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "digest_hex.h"
#include "engine/detail/md4.h"
#include "engine/detail/md5.h"
#include "engine/detail/sha1.h"
#include "hex.h"

namespace zorvan {
namespace {

using testing::Hex;
using testing::HexDigest;

struct DigestVector {
    std::string message;
    const char* md4;
    const char* md5;
};

TEST(Digest, MatchesTheRfcTestSuites) {
    const DigestVector vectors[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "d9130a8164549fe818874806e1c7014b", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536", "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const DigestVector& vector : vectors) {
        EXPECT_EQ(HexDigest<Md4Context>(vector.message), vector.md4) << '"' << vector.message << '"';
        EXPECT_EQ(HexDigest<Md5Context>(vector.message), vector.md5) << '"' << vector.message << '"';
    }
}

// From 56 bytes on, the pad byte and the bit count no longer fit in the
// message's last block and spill into one more.
TEST(Digest, PadsMessagesAtTheBlockBoundaries) {
    const struct {
        std::size_t length;
        const char* md4;
        const char* md5;
    } vectors[] = {
        {55, "c889c81dd86c4d2e025778944ea02881", "ef1772b6dff9a122358552954ad0df65"},
        {56, "d5f9a9e9257077a5f08b0b92f348b0ad", "3b0c8ac703f828b04c6c197006d17218"},
        {63, "7ea3da77432d44c323671097d1348fc8", "b06521f39153d618550606be297466d5"},
        {64, "52f5076fabd22680234a3fa9f9dc5732", "014842d480b571495a4a0363793f7367"},
        {65, "330e377bf231f3cacfecc2c182fe7e5b", "c743a45e0d2e6a95cb859adae0248435"},
        {119, "e65dd227ccef97fa1d34d70189120f76", "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "b03ddbd470b47c013e0c7ab2ddd763db", "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "cb4a20a561558e29460190c91dced59f", "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const auto& vector : vectors) {
        const std::string message(vector.length, 'a');
        EXPECT_EQ(HexDigest<Md4Context>(message), vector.md4) << vector.length << " bytes";
        EXPECT_EQ(HexDigest<Md5Context>(message), vector.md5) << vector.length << " bytes";
    }
}

TEST(Digest, DependsOnlyOnTheConcatenationOfTheUpdates) {
    std::string message;
    for (int i = 0; i < 300; ++i) {
        message += static_cast<char>(i * 7 + 1);
    }
    const std::string md4 = HexDigest<Md4Context>(message);
    const std::string md5 = HexDigest<Md5Context>(message);
    for (std::size_t pieceLength : {1u, 3u, 55u, 63u, 64u, 65u, 127u}) {
        EXPECT_EQ(HexDigest<Md4Context>(message, pieceLength), md4) << pieceLength << "-byte pieces";
        EXPECT_EQ(HexDigest<Md5Context>(message, pieceLength), md5) << pieceLength << "-byte pieces";
    }

    // Empty updates anywhere change nothing, a null pointer with them included.
    Md5Context context;
    context.Init();
    context.Update(nullptr, 0);
    context.Update("ab", 2);
    context.Update("", 0);
    context.Update("c", 1);
    Digest128 digest;
    context.Final(digest);
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

template <typename Context>
bool IsAllZero(const Context& context) {
    unsigned char bytes[sizeof context];
    std::memcpy(bytes, &context, sizeof context);
    for (unsigned char byte : bytes) {
        if (byte != 0) {
            return false;
        }
    }
    return true;
}

// The context held pass phrase bytes in its buffer; Final leaves none behind.
TEST(Digest, FinalClearsTheWholeContext) {
    const char* message = "a pass phrase that stays in the block buffer";
    Md4Context md4;
    md4.Init();
    md4.Update(message, std::strlen(message));
    Md5Context md5;
    md5.Init();
    md5.Update(message, std::strlen(message));
    Sha1Context sha1;
    sha1.Init();
    sha1.Update(message, std::strlen(message));
    Digest128 digest;
    md4.Final(digest);
    md5.Final(digest);
    Digest160 sha1Digest;
    sha1.Final(sha1Digest);
    EXPECT_TRUE(IsAllZero(md4));
    EXPECT_TRUE(IsAllZero(md5));
    EXPECT_TRUE(IsAllZero(sha1));
}

}  // namespace
}  // namespace zorvan
