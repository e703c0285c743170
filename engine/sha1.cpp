#include "engine/sha1.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/secure_wipe.h"
#include "engine/byte_order.h"

namespace zorvan {
namespace {

constexpr std::array<std::uint32_t, 5> kInitialState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};

// The additive constant of each round of twenty steps: the square roots of
// 2, 3, 5 and 10, times 2^30.
constexpr std::uint32_t kRoundConstants[4] = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6};

std::uint32_t RoundFunction(int round, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    switch (round) {
    case 0:
        return d ^ (b & (c ^ d));  // Ch: b selects c, else d
    case 2:
        return (b & c) | (d & (b | c));  // Maj
    default:
        return b ^ c ^ d;  // Parity, rounds 1 and 3
    }
}

// The message schedule is kept as a window of its last 16 words, each new
// word replacing the one 16 steps older. The window is cleared after use.
void Transform(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) {
    std::uint32_t w[16];
    for (int j = 0; j < 16; ++j) {
        w[j] = LoadBigEndian32(block + 4 * j);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t& word = w[t & 15];
        if (t >= 16) {
            word = std::rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ word, 1);
        }
        const int round = t / 20;
        const std::uint32_t next = std::rotl(a, 5) + RoundFunction(round, b, c, d) + e + kRoundConstants[round] + word;
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    SecureWipe(w, sizeof w);
}

}  // namespace

void Sha1Context::Init() {
    state = kInitialState;
    byteCount = 0;
}

void Sha1Context::Update(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        const std::size_t buffered = byteCount % buffer.size();
        if (buffered == 0 && length >= buffer.size()) {
            Transform(state, bytes);  // a whole block straight from the message
            bytes += buffer.size();
            length -= buffer.size();
            byteCount += buffer.size();
            continue;
        }
        const std::size_t taken = std::min(length, buffer.size() - buffered);
        std::memcpy(buffer.data() + buffered, bytes, taken);
        bytes += taken;
        length -= taken;
        byteCount += taken;
        if (buffered + taken == buffer.size()) {
            Transform(state, buffer.data());
        }
    }
}

void Sha1Context::Final(Sha1Digest& digest) {
    // One 0x80 byte and zeros up to 56 modulo 64, then the message length in
    // bits as it stood before the padding, most significant byte first.
    static constexpr std::uint8_t kPadding[64] = {0x80};
    const std::uint64_t bitCount = byteCount * 8;
    std::uint8_t bitCountBytes[8];
    StoreBigEndian32(static_cast<std::uint32_t>(bitCount >> 32), bitCountBytes);
    StoreBigEndian32(static_cast<std::uint32_t>(bitCount), bitCountBytes + 4);
    const std::size_t buffered = byteCount % buffer.size();
    Update(kPadding, buffered < 56 ? 56 - buffered : 120 - buffered);
    Update(bitCountBytes, sizeof bitCountBytes);

    for (std::size_t i = 0; i < state.size(); ++i) {
        StoreBigEndian32(state[i], digest.data() + 4 * i);
    }
    SecureWipe(this, sizeof *this);
}

}  // namespace zorvan
