// zorvan-cli: the one-time password response to a challenge, in a terminal.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "base/process_hardening.h"
#include "base/secret_buffer.h"
#include "base/secure_wipe.h"
#include "cli/challenge_messages.h"
#include "cli/command_line.h"
#include "cli/failure_text.h"
#include "cli/pass_phrase_reader.h"
#include "cli/program_arguments.h"
#include "cli/progress_line.h"
#include "cli/standard_streams.h"
#include "engine/challenge.h"
#include "engine/key_crunch.h"
#include "engine/otp_challenge.h"
#include "engine/reinitialisation.h"
#include "engine/response_chain.h"
#include "engine/response_text.h"

namespace {

using namespace zorvan;
using namespace zorvan::cli;

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr const char* HelpText =
    "\n"
    "Prints the one-time password response to CHALLENGE, the text a host prints\n"
    "at its login prompt: an algorithm word, the sequence number and the seed,\n"
    "such as \"otp-md5 499 ke1234\", as one argument or several. The words are\n"
    "\"otp-md4\" and \"s/key\" for MD4, \"otp-md5\" for MD5 and \"otp-sha1\" for\n"
    "SHA-1, in any letter case; a challenge may also name none.\n"
    "\n"
    "The six words are printed in upper case, as RFC 2289 has a program print\n"
    "them for a host, which may refuse them otherwise. The seed is taken in\n"
    "lower case (\"KE1234\" as \"ke1234\"), as RFC 2289 has it, but for an\n"
    "\"s/key\" challenge, whose seed is taken as given. The calculator shows the\n"
    "words in lower case and takes every seed as given: the two programs agree\n"
    "on every seed printed in lower case.\n"
    "\n"
    "The pass phrase is read from standard input: at a terminal it is typed\n"
    "without echo after the prompt \"Pass phrase: \", and Enter alone is asked\n"
    "about once more; otherwise the first line is taken, without its line end.\n"
    "An empty pass phrase is said on standard error and answered; an input\n"
    "without a byte, a NUL byte and more than 1 MiB are refused. A computation\n"
    "that takes over a second shows how far it is on standard error, when that\n"
    "is a terminal.\n"
    "\n"
    "  -4, --md4            MD4 for a challenge that names no algorithm\n"
    "  -5, --md5            MD5 for a challenge that names no algorithm;\n"
    "                       the default\n"
    "      --sha1           SHA-1 for a challenge that names no algorithm\n"
    "  -x, --hex            the response as 16 hex digits in groups of four\n"
    "                       (\"5bf0 75d9 959d 036f\") instead of six words\n"
    "  -e, --extended       RFC 2243's extended response, which names its form:\n"
    "                       \"word:\" and the six words, or \"hex:\" and the hex;\n"
    "                       for a challenge that ends in \"ext\"\n"
    "  -n, --count COUNT    COUNT responses as \"SEQUENCE: RESPONSE\", from the\n"
    "                       challenge's sequence number down\n"
    "      --next           then the challenge for the next login: the sequence\n"
    "                       number lowered by one\n"
    "      --init           re-initialise the sequence (RFC 2243): print\n"
    "                       \"init-word:\" (\"init-hex:\" with -x), the response,\n"
    "                       the new parameters and the new sequence's first\n"
    "                       response, for a challenge that ends in \"ext\";\n"
    "                       -4, -5 or --sha1 chooses the new digest, which is\n"
    "                       otherwise the challenge's\n"
    "      --new-sequence N the new sequence number; 499 unless given\n"
    "      --new-seed SEED  the new seed, 1 to 16 letters and digits; unless\n"
    "                       given, the seed with its number raised by one\n"
    "                       (\"ke1234\" to \"ke1235\", \"ke\" to \"ke1\")\n"
    "  -h, --help           print this help and exit\n"
    "      --version        print the version and exit\n"
    "\n"
    "With --init the current pass phrase is read, then the new one: at a\n"
    "terminal after \"New pass phrase: \" and again after \"Again: \", otherwise\n"
    "from the second line. An empty or missing new pass phrase keeps the\n"
    "current one; a new one has at least 10 characters. For example:\n"
    "\n"
    "  $ zorvan-cli --init otp-md5 499 ke1234 ext\n"
    "  Pass phrase: \n"
    "  New pass phrase: \n"
    "  Again: \n"
    "  init-word:BOND FOGY DRAB NE RISE MART:md5 499 ke1235:RED HERD NOW BEAN PA BURG\n"
    "\n"
    "The sequence number is a plain decimal from 1 to 2147483647, as a host\n"
    "prints it. A line on standard error says when it is below 10, as the\n"
    "sequence is running low, and when the seed is not 1 to 16 letters and\n"
    "digits, as RFC 2289 has seeds; the response is printed all the same.\n"
    "\n"
    "Exit status: 0 on success, 1 when the challenge or the pass phrase is\n"
    "refused or no response can be printed, 2 for a usage error.\n";

constexpr const char* VersionText = "zorvan-cli " ZORVAN_VERSION
                                    "\n"
                                    "Copyright (c) 2026 the Zorvan developers\n"
                                    "Licence: MIT. Free to use, copy, change and pass on; no warranty.\n"
                                    "Home page: " ZORVAN_HOMEPAGE_URL "\n";

constexpr const char* OutOfMemoryMessage = "Out of memory.";

// Every message to standard error names the program first.
int Fail(const std::string& message) {
    std::fprintf(stderr, "zorvan-cli: %s\n", message.c_str());
    return ExitFailure;
}

// Output that never reached its file is a failure, not a success.
int FinishOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        return Fail(WithReason("Cannot write the output", errno));
    }
    return ExitSuccess;
}

void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Below this sequence number a line on standard error says that the
// sequence is running out, while there are logins left to re-initialise it.
constexpr std::int32_t LowSequence = 10;

void SayWhenLow(std::int32_t sequence) {
    if (sequence < LowSequence) {
        std::fprintf(stderr, "zorvan-cli: sequence number %d is low; re-initialise the sequence soon (--init).\n",
                     static_cast<int>(sequence));
    }
}

// A response for an empty pass phrase is most likely a wrong one.
void WarnOfAnEmptyPassPhrase(const SecretBuffer& passPhrase) {
    if (passPhrase.Empty()) {
        std::fprintf(stderr, "zorvan-cli: %s\n", EmptyPassPhraseWarning);
    }
}

// Said before the pass phrase is asked for, once the challenge is known to
// be computed.
void WarnOfAnUnusualSeed(const OtpChallenge& challenge) {
    if (!IsRfc2289Seed(challenge.seed)) {
        std::fprintf(stderr, "zorvan-cli: %s\n", UnusualSeedWarning);
    }
}

int ComputeResponses(const CommandLine& command, const OtpChallenge& challenge, OtpAlgorithm algorithm) {
    WarnOfAnUnusualSeed(challenge);
    // The next login's challenge is made before anything is asked or
    // printed, so that memory running out for it ends the run at once
    // instead of printing an empty line after the responses.
    std::string next;
    if (command.next) {
        next = FormatOtpChallenge(challenge, algorithm, challenge.sequence - 1);
        if (next.empty()) {
            return Fail(OutOfMemoryMessage);
        }
    }
    OtpKey crunched{};
    {
        SecretBuffer passPhrase;
        const PassPhraseOutcome read = ReadPassPhrase(STDIN_FILENO, passPhrase);
        if (read.status != PassPhraseStatus::Read) {
            return Fail(PassPhraseProblem(read));
        }
        WarnOfAnEmptyPassPhrase(passPhrase);
        if (!CrunchOtpKey(algorithm, crunched, challenge.seed.c_str(), passPhrase.Text())) {
            return Fail(KeyCrunchFailedMessage);
        }
    }  // the pass phrase is wiped here, before the steps begin

    std::int32_t lowest = challenge.sequence;
    ProgressLine progress;
    const auto printResponse = [&](std::int32_t sequence, const OtpKey& key) {
        progress.Erase();
        ResponseText line;
        if (command.count != 0) {
            line.AppendNumber(sequence);
            line.Append(": ");
        }
        if (command.extended) {
            line.AppendExtendedResponse(key, command.encoding);
        } else {
            line.AppendResponse(key, command.encoding);
        }
        PrintLine(line.Text());
        lowest = sequence;
    };
    if (!WalkResponseChain(crunched, algorithm, challenge.sequence, std::max(command.count, 1), printResponse,
                           [&](std::uint64_t done, std::uint64_t total) { progress.Show(done, total); })) {
        return Fail(OutOfMemoryMessage);
    }

    if (command.next) {
        PrintLine(next);
    }
    const int status = FinishOutput();
    if (status == ExitSuccess) {
        SayWhenLow(lowest);
    }
    return status;
}

// The key of `sequence` in the chain of `seed` and `passPhrase`; the message
// that says why it could not be had, or null.
const char* ComputeKey(OtpAlgorithm algorithm, const std::string& seed, const SecretBuffer& passPhrase,
                       std::int32_t sequence, OtpKey& key, ProgressLine& progress) {
    if (!CrunchOtpKey(algorithm, key, seed.c_str(), passPhrase.Text())) {
        return KeyCrunchFailedMessage;
    }
    if (!WalkResponseChain(
            key, algorithm, sequence, 1, [&](std::int32_t, const OtpKey& stepped) { key = stepped; },
            [&](std::uint64_t done, std::uint64_t total) { progress.Show(done, total); })) {
        return OutOfMemoryMessage;
    }
    return nullptr;
}

int ComputeReinitialisation(const CommandLine& command, const OtpChallenge& challenge, OtpAlgorithm algorithm) {
    OtpParameters next;
    std::string problem;
    if (!MakeNewParameters(challenge, command.algorithm.value_or(algorithm), command.newSequence, command.newSeed,
                           next) ||
        !WriteReinitialisationProblem(challenge, next, problem)) {
        return Fail(OutOfMemoryMessage);
    }
    if (!problem.empty()) {
        return Fail(command.newSeed.empty() ? problem + " Give one with --new-seed." : problem);
    }

    WarnOfAnUnusualSeed(challenge);
    OtpKey key{};
    OtpKey nextKey{};
    const char* failure = nullptr;
    ProgressLine progress;
    {
        SecretBuffer passPhrase;
        SecretBuffer newPassPhrase;
        const PassPhraseOutcome read = ReadPassPhrases(STDIN_FILENO, passPhrase, newPassPhrase);
        if (read.status != PassPhraseStatus::Read) {
            return Fail(PassPhraseProblem(read));
        }
        if (!newPassPhrase.Empty() && newPassPhrase.Size() < ShortestNewPassPhrase) {
            return Fail("The new pass phrase is shorter than " + std::to_string(ShortestNewPassPhrase) +
                        " characters, the least RFC 2289 allows.");
        }
        WarnOfAnEmptyPassPhrase(passPhrase);
        failure = ComputeKey(algorithm, challenge.seed, passPhrase, challenge.sequence, key, progress);
        if (failure == nullptr) {
            failure = ComputeKey(next.algorithm, next.seed, newPassPhrase.Empty() ? passPhrase : newPassPhrase,
                                 next.sequence, nextKey, progress);
        }
    }  // the pass phrases are wiped here
    progress.Erase();
    if (failure == nullptr) {
        ResponseText line;
        line.AppendReinitialisation(key, next, nextKey, command.encoding);
        PrintLine(line.Text());
    }
    SecureWipe(key.data(), key.size());
    SecureWipe(nextKey.data(), nextKey.size());
    return failure == nullptr ? FinishOutput() : Fail(failure);
}

int Compute(const CommandLine& command) {
    OtpChallenge challenge;
    if (const OtpChallengeReading reading = ParseOtpChallenge(command.challenge.c_str(), challenge);
        reading.problem != OtpChallengeProblem::None) {
        return Fail(ChallengeRefusal(reading));
    }
    if ((command.extended || command.init) && !challenge.extended) {
        return Fail(NotExtendedMessage);
    }
    const OtpAlgorithm algorithm = challenge.algorithm.value_or(command.algorithm.value_or(OtpAlgorithm::Md5));
    return command.init ? ComputeReinitialisation(command, challenge, algorithm)
                        : ComputeResponses(command, challenge, algorithm);
}

}  // namespace

int main(int argc, char** argv) {
    HardenProcess();
    UseBinaryStreams();
    const ProgramArguments arguments(argc, argv);
    const CommandLine command = ParseCommandLine(arguments.Texts());
    switch (command.action) {
    case CommandAction::UsageError:
        std::fprintf(stderr, "zorvan-cli: %s\n%s", command.problem.c_str(), UsageText);
        return ExitUsage;
    case CommandAction::ShowHelp:
        std::fputs(UsageText, stdout);
        std::fputs(HelpText, stdout);
        return FinishOutput();
    case CommandAction::ShowVersion:
        std::fputs(VersionText, stdout);
        return FinishOutput();
    case CommandAction::Compute:
        try {
            return Compute(command);
        } catch (const std::bad_alloc&) {
            return Fail(OutOfMemoryMessage);
        }
    }
    return ExitUsage;
}
