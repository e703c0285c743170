#include "engine/response_chain.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "base/secure_wipe.h"
#include "engine/key_crunch.h"

namespace zorvan {
namespace {

// Keys of the chain, wiped when they are released. The size is fixed, so no
// copy is ever left behind by a growth.
class WipedKeys {
public:
    explicit WipedKeys(std::size_t size) : m_keys(new (std::nothrow) OtpKey[size]), m_size(size) {}
    ~WipedKeys() {
        if (Held()) {
            SecureWipe(m_keys.get(), m_size * sizeof(OtpKey));
        }
    }
    WipedKeys(const WipedKeys&) = delete;
    WipedKeys& operator=(const WipedKeys&) = delete;

    // False when memory for the keys could not be had.
    bool Held() const { return m_keys != nullptr; }
    OtpKey& operator[](std::size_t i) { return m_keys[i]; }

private:
    std::unique_ptr<OtpKey[]> m_keys;
    std::size_t m_size;
};

// The smallest s with s * s >= n: a stretch of s keys, and n / s of them.
std::uint32_t StretchLength(std::uint32_t n) {
    auto length = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(n)));
    while (std::uint64_t{length} * length < n) {
        ++length;
    }
    return length;
}

// The steps of one walk, counted for its progress.
class CountedSteps {
public:
    CountedSteps(OtpAlgorithm algorithm, std::uint64_t total, const StepProgress& progress)
        : m_algorithm(algorithm), m_total(total), m_progress(progress) {}

    void Step(OtpKey& key, std::uint32_t count) {
        while (count > 0) {
            const auto now =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(count, ProgressStride - m_done % ProgressStride));
            StepOtpKey(key, m_algorithm, now);
            m_done += now;
            count -= now;
            if (m_progress && (m_done % ProgressStride == 0 || m_done == m_total)) {
                m_progress(m_done, m_total);
            }
        }
    }

private:
    OtpAlgorithm m_algorithm;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    const StepProgress& m_progress;
};

}  // namespace

bool WalkResponseChain(OtpKey& crunched, OtpAlgorithm algorithm, std::int32_t highest, std::int32_t count,
                       const ChainVisitor& visit, const StepProgress& progress) {
    const auto top = static_cast<std::uint32_t>(highest);
    const std::uint32_t lowest = top - std::min(top, static_cast<std::uint32_t>(count)) + 1;
    const std::uint32_t keys = top - lowest + 1;
    const std::uint32_t stretch = StretchLength(keys);
    const std::uint32_t stretches = (keys + stretch - 1) / stretch;
    // Up to the first key of the top stretch, then within each stretch.
    CountedSteps steps(algorithm, std::uint64_t{lowest} + std::uint64_t{stretches - 1} * stretch + (keys - stretches),
                       progress);

    // Both before a key is handed out, so that the walk hands out all the
    // keys asked for or none.
    WipedKeys firstKeys(stretches);
    WipedKeys keysOfStretch(stretch);
    if (!firstKeys.Held() || !keysOfStretch.Held()) {
        SecureWipe(crunched.data(), crunched.size());
        return false;
    }

    // Up the chain: the first key of every stretch.
    firstKeys[0] = crunched;
    SecureWipe(crunched.data(), crunched.size());
    steps.Step(firstKeys[0], lowest);
    for (std::uint32_t i = 1; i < stretches; ++i) {
        firstKeys[i] = firstKeys[i - 1];
        steps.Step(firstKeys[i], stretch);
    }

    // Down the chain: each stretch recomputed from its first key, then
    // handed out from its top.
    for (std::uint32_t i = stretches; i-- > 0;) {
        const std::uint32_t first = lowest + i * stretch;
        const std::uint32_t length = std::min(stretch, top - first + 1);
        keysOfStretch[0] = firstKeys[i];
        for (std::uint32_t j = 1; j < length; ++j) {
            keysOfStretch[j] = keysOfStretch[j - 1];
            steps.Step(keysOfStretch[j], 1);
        }
        for (std::uint32_t j = length; j-- > 0;) {
            visit(static_cast<std::int32_t>(first + j), keysOfStretch[j]);
        }
    }
    return true;
}

}  // namespace zorvan
