#include "engine/detail/digest_context.h"

#include <algorithm>
#include <cstring>

#include "base/secure_wipe.h"
#include "engine/detail/byte_order.h"
#include "engine/detail/md4.h"
#include "engine/detail/md5.h"
#include "engine/detail/sha1.h"

namespace zorvan {
namespace {

template <WordOrder Order>
void StoreWord(std::uint32_t word, std::uint8_t* bytes) {
    if constexpr (Order == WordOrder::LittleEndian) {
        StoreLittleEndian32(word, bytes);
    } else {
        StoreBigEndian32(word, bytes);
    }
}

}  // namespace

template <typename Hash>
void DigestContext<Hash>::Init() {
    state = Hash::InitialState;
    bitCount = {0, 0};
}

template <typename Hash>
void DigestContext<Hash>::Update(const void* data, std::size_t length) {
    if (length == 0) {
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t buffered = (bitCount[0] >> 3) & 63;

    // length * 8 split at bit 32; the high part wraps modulo 2^32 with the count.
    const std::uint32_t low = bitCount[0] + static_cast<std::uint32_t>(length << 3);
    bitCount[1] += static_cast<std::uint32_t>(length >> 29) + (low < bitCount[0] ? 1 : 0);
    bitCount[0] = low;

    if (buffered != 0) {
        const std::size_t taken = std::min(length, buffer.size() - buffered);
        std::memcpy(buffer.data() + buffered, bytes, taken);
        bytes += taken;
        length -= taken;
        if (buffered + taken < buffer.size()) {
            return;
        }
        Hash::Transform(state, buffer.data());
    }
    for (; length >= buffer.size(); bytes += buffer.size(), length -= buffer.size()) {
        Hash::Transform(state, bytes);
    }
    std::memcpy(buffer.data(), bytes, length);
}

template <typename Hash>
void DigestContext<Hash>::Final(Output& digest) {
    // One 0x80 byte and zeros up to 56 modulo 64, then the bit count as it
    // stood before the padding, as a 64-bit number in the digest's byte order.
    static constexpr std::uint8_t Padding[64] = {0x80};
    std::uint8_t bitCountBytes[8];
    if constexpr (Hash::Order == WordOrder::LittleEndian) {
        StoreLittleEndian32(bitCount[0], bitCountBytes);
        StoreLittleEndian32(bitCount[1], bitCountBytes + 4);
    } else {
        StoreBigEndian32(bitCount[1], bitCountBytes);
        StoreBigEndian32(bitCount[0], bitCountBytes + 4);
    }
    const std::size_t buffered = (bitCount[0] >> 3) & 63;
    Update(Padding, buffered < 56 ? 56 - buffered : 120 - buffered);
    Update(bitCountBytes, sizeof bitCountBytes);

    for (std::size_t i = 0; i < state.size(); ++i) {
        StoreWord<Hash::Order>(state[i], digest.data() + 4 * i);
    }
    SecureWipe(this, sizeof *this);
}

template struct DigestContext<Md4>;
template struct DigestContext<Md5>;
template struct DigestContext<Sha1>;

}  // namespace zorvan
