// zorvan-cli: the one-time password response to a challenge, in a terminal.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "base/process_hardening.h"
#include "base/secret_buffer.h"
#include "cli/command_line.h"
#include "cli/failure_text.h"
#include "cli/pass_phrase_reader.h"
#include "engine/challenge.h"
#include "engine/key_crunch.h"
#include "engine/otp_challenge.h"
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
    "without echo after the prompt \"Pass phrase: \"; otherwise the first line\n"
    "is taken, without its line end. An empty line is an empty pass phrase; an\n"
    "input without a byte, a NUL byte and more than 1 MiB are refused.\n"
    "\n"
    "  -4, --md4            MD4 for a challenge that names no algorithm\n"
    "  -5, --md5            MD5 for a challenge that names no algorithm;\n"
    "                       the default\n"
    "      --sha1           SHA-1 for a challenge that names no algorithm\n"
    "  -x, --hex            the response as 16 hex digits in groups of four\n"
    "                       (\"5bf0 75d9 959d 036f\") instead of six words\n"
    "  -n, --count COUNT    COUNT responses as \"SEQUENCE: RESPONSE\", from the\n"
    "                       challenge's sequence number down\n"
    "      --next           then the challenge for the next login: the sequence\n"
    "                       number lowered by one\n"
    "  -h, --help           print this help and exit\n"
    "      --version        print the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the challenge or the pass phrase is\n"
    "refused or no response can be printed, 2 for a usage error.\n";

// Every message to standard error names the program first.
int Fail(const std::string& message) {
    std::fprintf(stderr, "zorvan-cli: %s\n", message.c_str());
    return ExitFailure;
}

// Output that never reached its file is a failure, not a success.
int FinishOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail(WithReason("Cannot write the output", errno));
    return ExitSuccess;
}

void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

int Compute(const CommandLine& command) {
    OtpChallenge challenge;
    if (!ParseOtpChallenge(command.challenge.c_str(), challenge))
        return Fail(InvalidChallengeMessage);
    const OtpAlgorithm algorithm = challenge.algorithm.value_or(command.preferred);

    OtpKey crunched{};
    {
        SecretBuffer passPhrase;
        const PassPhraseOutcome read = ReadPassPhrase(STDIN_FILENO, passPhrase);
        if (read.status != PassPhraseStatus::Read)
            return Fail(PassPhraseProblem(read));
        if (!CrunchOtpKey(algorithm, crunched, challenge.seed.c_str(), passPhrase.Text()))
            return Fail(KeyCrunchFailedMessage);
    }  // the pass phrase is wiped here, before the steps begin

    WalkResponseChain(crunched, algorithm, challenge.sequence, std::max(command.count, 1),
                      [&](std::int32_t sequence, const OtpKey& key) {
                          ResponseText line;
                          if (command.count != 0) {
                              line.AppendNumber(sequence);
                              line.Append(": ");
                          }
                          line.AppendResponse(key, command.encoding);
                          PrintLine(line.Text());
                      });

    if (command.next)
        PrintLine(FormatOtpChallenge(challenge, algorithm, challenge.sequence - 1));
    return FinishOutput();
}

}  // namespace

int main(int argc, char** argv) {
    HardenProcess();
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const CommandLine command = ParseCommandLine(arguments.empty() ? arguments : arguments.subspan(1));
    switch (command.action) {
    case CommandAction::UsageError:
        std::fprintf(stderr, "zorvan-cli: %s\n%s", command.problem.c_str(), UsageText);
        return ExitUsage;
    case CommandAction::ShowHelp:
        std::fputs(UsageText, stdout);
        std::fputs(HelpText, stdout);
        return FinishOutput();
    case CommandAction::ShowVersion:
        std::puts("zorvan-cli " ZORVAN_VERSION);
        return FinishOutput();
    case CommandAction::Compute:
        try {
            return Compute(command);
        } catch (const std::bad_alloc&) {
            return Fail("Out of memory.");
        }
    }
    return ExitUsage;
}
