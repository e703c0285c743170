// The one-way step against two yardsticks: the latency of the compression
// function on the key's single block, in cycles of a clock measured beside the
// steps, and the fastest OpenSSL can compress a block; then the whole
// computation at typical sequence numbers.
//
// The step lines carry cycles_per_step, x_latency_limit (cycles per step over
// the latency limit of the digest), GHz (the clock they were counted in) and
// x_openssl_block (the time of one step over OpenSSL's time per 64-byte block).

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/challenge.h"
#include "engine/detail/key_fold.h"
#include "engine/key_crunch.h"

namespace {

using zorvan::HashAlgorithm;
using zorvan::OtpKey;

constexpr std::size_t BufferSize = 8192;
constexpr std::size_t BlocksPerBuffer = BufferSize / 64;
constexpr std::uint32_t StepsPerBatch = 10000;
constexpr int AddsPerBatch = 1 << 20;

const char* Name(HashAlgorithm algorithm) { return algorithm == zorvan::MD4 ? "MD4" : "MD5"; }

// The latency of one compression of the key's block, in cycles: every step
// waits on the word the step before it computed, which runs through the round
// function, one addition, the rotation and, in MD5, the addition of that word
// again. That path is 5, 4, 4 and 5 one-cycle operations in MD5's four rounds
// of 16 steps, and 4, 3 and 3 in MD4's three.
double LatencyLimit(HashAlgorithm algorithm) {
    return algorithm == zorvan::MD4 ? 16 * (4 + 3 + 3) : 16 * (5 + 4 + 4 + 5);
}

// The clock: a chain of additions, each waiting on the one before, at one
// cycle each. The empty asm holds every sum in a register as it stands, so
// the compiler can neither merge the additions nor drop them.
void RunAddChain() {
    std::uint64_t sum = 0;
#pragma GCC unroll 64
    for (int i = 0; i < AddsPerBatch; ++i) {
        sum += 1;
        asm("" : "+r"(sum));
    }
    benchmark::DoNotOptimize(sum);
}

// Times batches of StepsPerBatch steps, each after an add chain that the
// benchmark's own timer leaves out: the clock is measured within
// milliseconds of the steps it counts, so a change of clock speed in the
// course of a run does not show as a change in cycles.
template <typename RunSteps>
void TimeStepsInCycles(benchmark::State& state, HashAlgorithm algorithm, RunSteps runSteps) {
    using Clock = std::chrono::steady_clock;
    Clock::duration adds{}, steps{};
    while (state.KeepRunningBatch(StepsPerBatch)) {
        state.PauseTiming();
        const Clock::time_point addsStart = Clock::now();
        RunAddChain();
        adds += Clock::now() - addsStart;
        state.ResumeTiming();
        const Clock::time_point stepsStart = Clock::now();
        runSteps();
        steps += Clock::now() - stepsStart;
    }
    const double cycleSeconds = std::chrono::duration<double>(adds).count() / AddsPerBatch /
                                static_cast<double>(state.iterations() / StepsPerBatch);
    const double cycles =
        std::chrono::duration<double>(steps).count() / cycleSeconds / static_cast<double>(state.iterations());
    state.counters["cycles_per_step"] = cycles;
    state.counters["x_latency_limit"] = cycles / LatencyLimit(algorithm);
    state.counters["GHz"] = 1e-9 / cycleSeconds;
}

// OpenSSL's best per-block cost: long updates, so that nothing but the block
// function counts.
void OpenSslBlock(benchmark::State& state, const EVP_MD* digest) {
    const std::vector<unsigned char> buffer(BufferSize, 0x5a);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, digest, nullptr);
    for (auto _ : state) {
        EVP_DigestUpdate(context, buffer.data(), buffer.size());
        benchmark::ClobberMemory();
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(BufferSize));
}

constexpr OtpKey FirstKey = {0x9e, 0x87, 0x61, 0x34, 0xd9, 0x04, 0x99, 0xdd};

// One call per step, each step feeding the next.
void StepKey(benchmark::State& state, HashAlgorithm algorithm) {
    OtpKey key = FirstKey;
    TimeStepsInCycles(state, algorithm, [&] {
        for (std::uint32_t step = 0; step < StepsPerBatch; ++step) {
            zorvan::StepKey(key, algorithm);
            benchmark::DoNotOptimize(key);
        }
    });
}

// A chain of steps in one call, as a computation runs them.
void StepKeyRepeatedly(benchmark::State& state, HashAlgorithm algorithm) {
    OtpKey key = FirstKey;
    TimeStepsInCycles(state, algorithm, [&] {
        zorvan::StepKeyRepeatedly(key, algorithm, StepsPerBatch);
        benchmark::DoNotOptimize(key);
    });
}

// The ordinary way to step: a one-shot digest of the 8-byte key, then the fold.
void OpenSslOneShotStep(benchmark::State& state, const EVP_MD* digest) {
    OtpKey key = FirstKey;
    zorvan::Digest128 output;
    for (auto _ : state) {
        EVP_Digest(key.data(), key.size(), output.data(), nullptr, digest, nullptr);
        key = zorvan::FoldDigest(output);
        benchmark::DoNotOptimize(key);
    }
}

void ComputeResponse(benchmark::State& state, HashAlgorithm algorithm, int sequence) {
    const std::string challenge = zorvan::FormatChallenge(algorithm, sequence, "ke1234");
    for (auto _ : state) {
        zorvan::ComputeResult result = zorvan::ComputeResponse(challenge.c_str(), "a pass phrase", algorithm, true);
        benchmark::DoNotOptimize(result);
    }
}

// Whether a run ended without a measurement: Google Benchmark 1.8 replaced
// the run's error flag by the reason it was skipped.
template <typename Run>
bool Unmeasured(const Run& run) {
    if constexpr (requires { run.skipped; }) {
        return run.skipped != decltype(run.skipped){};
    } else {
        return run.error_occurred;
    }
}

// The console report, with the ratio of each step line to the OpenSSL
// block line of the same digest (which runs first), and OpenSSL's time per
// block beside its own line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        std::vector<Run> runs = reports;
        for (Run& run : runs) {
            if (Unmeasured(run) || run.aggregate_name == "stddev" || run.aggregate_name == "cv") {
                continue;
            }
            // Names are "<kind>/<digest>"; a repeated run adds its
            // aggregate's name, and is measured against the same aggregate
            // of the block line.
            const std::string& name = run.run_name.function_name;
            const std::string kind = name.substr(0, name.find('/'));
            const std::string digest = name.substr(kind.size()) + run.aggregate_name;
            const double nanoseconds =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (kind == "OpenSslBlock") {
                m_blockNanoseconds[digest] = nanoseconds / BlocksPerBuffer;
                run.counters["ns_per_block"] = m_blockNanoseconds[digest];
            } else if ((kind == "StepKey" || kind == "StepKeyRepeatedly") && m_blockNanoseconds.count(digest) != 0) {
                run.counters["x_openssl_block"] = nanoseconds / m_blockNanoseconds[digest];
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> m_blockNanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    // MD4 lives in OpenSSL's legacy provider; loading a provider explicitly
    // unloads the implicit default one, so load both.
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    EVP_MD* md4 = EVP_MD_fetch(nullptr, "MD4", nullptr);
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (legacy == nullptr || standard == nullptr || md4 == nullptr || md5 == nullptr) {
        std::fprintf(stderr, "zorvan_bench: OpenSSL offers no MD4 or MD5 (is its legacy provider installed?)\n");
        return 1;
    }

    for (HashAlgorithm algorithm : {zorvan::MD5, zorvan::MD4}) {
        const EVP_MD* digest = algorithm == zorvan::MD4 ? md4 : md5;
        const std::string name = Name(algorithm);
        benchmark::RegisterBenchmark(("OpenSslBlock/" + name).c_str(), OpenSslBlock, digest);
        benchmark::RegisterBenchmark(("StepKey/" + name).c_str(), StepKey, algorithm);
        benchmark::RegisterBenchmark(("StepKeyRepeatedly/" + name).c_str(), StepKeyRepeatedly, algorithm);
        benchmark::RegisterBenchmark(("OpenSslOneShotStep/" + name).c_str(), OpenSslOneShotStep, digest);
    }
    for (HashAlgorithm algorithm : {zorvan::MD5, zorvan::MD4}) {
        for (int sequence : {1, 499, 100000}) {
            benchmark::RegisterBenchmark(
                ("ComputeResponse/" + std::string(Name(algorithm)) + "/" + std::to_string(sequence)).c_str(),
                ComputeResponse, algorithm, sequence)
                ->Unit(benchmark::kMicrosecond);
        }
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    EVP_MD_free(md5);
    EVP_MD_free(md4);
    OSSL_PROVIDER_unload(standard);
    OSSL_PROVIDER_unload(legacy);
    return 0;
}
