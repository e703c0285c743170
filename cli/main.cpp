// zorvan-cli: the one-time password response to a challenge, in a terminal.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <span>

#include "base/process_hardening.h"
#include "base/secure_wipe.h"
#include "cli/command_line.h"
#include "cli/pass_phrase_reader.h"
#include "cli/response_chain.h"
#include "cli/response_text.h"
#include "engine/challenge.h"
#include "engine/key_crunch.h"

namespace {

using namespace zorvan;
using namespace zorvan::cli;

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr const char* HelpText =
    "       zorvan-cli --help | --version\n"
    "\n"
    "Prints the one-time password response to CHALLENGE, the text a host prints\n"
    "at its login prompt, such as \"otp-md5 499 ke1234\". The pass phrase is read\n"
    "from standard input: typed without echo at a terminal, or the first line of\n"
    "a pipe.\n"
    "\n"
    "  -4, --md4            MD4 (S/Key) for a challenge that names no algorithm\n"
    "  -5, --md5            MD5 (OPIE) for a challenge that names no algorithm;\n"
    "                       the default\n"
    "  -n, --count COUNT    COUNT responses as \"SEQUENCE: words\", from the\n"
    "                       challenge's sequence number down\n"
    "      --next           then the challenge for the next login: the sequence\n"
    "                       number lowered by one\n"
    "      --help           print this help and exit\n"
    "      --version        print the version and exit\n";

int Fail(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    return ExitFailure;
}

// Output that never reached its file is a failure, not a success.
int FinishOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail("Cannot write the output.");
    return ExitSuccess;
}

void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

int Compute(const CommandLine& command) {
    ChallengeFields fields;
    if (!ParseChallenge(command.challenge.c_str(), fields))
        return Fail(InvalidChallengeMessage);
    const HashAlgorithm algorithm = fields.algorithm == AlgorithmUnspecified ? command.preferred : fields.algorithm;

    OtpKey crunched{};
    {
        SecretBuffer passPhrase;
        if (!ReadPassPhrase(STDIN_FILENO, passPhrase))
            return Fail("Cannot read the pass phrase.");
        if (CrunchKey(algorithm, crunched, fields.seed.c_str(), passPhrase.Text()) != 0) {
            return Fail(KeyCrunchFailedMessage);
        }
    }  // the pass phrase is wiped here, before the steps begin

    const ResponseChain chain = WalkResponseChain(crunched, algorithm, fields.sequence, std::max(command.count, 1));
    SecureWipe(crunched.data(), crunched.size());

    if (command.count == 0) {
        PrintLine(ResponseWords(chain.keys.back()));
    } else {
        for (std::size_t i = chain.keys.size(); i-- > 0;) {
            PrintLine(NumberedResponse(chain.lowest + static_cast<std::int32_t>(i), chain.keys[i]));
        }
    }
    if (command.next)
        PrintLine(FormatChallenge(algorithm, fields.sequence - 1, fields.seed));
    return FinishOutput();
}

}  // namespace

int main(int argc, char** argv) {
    HardenProcess();
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const CommandLine command = ParseCommandLine(arguments.empty() ? arguments : arguments.subspan(1));
    switch (command.action) {
    case CommandAction::UsageError:
        std::fputs(UsageLine, stderr);
        return ExitUsage;
    case CommandAction::ShowHelp:
        std::fputs(UsageLine, stdout);
        std::fputs(HelpText, stdout);
        return FinishOutput();
    case CommandAction::ShowVersion:
        std::puts("zorvan-cli " ZORVAN_VERSION);
        return FinishOutput();
    case CommandAction::Compute:
        try {
            return Compute(command);
        } catch (const std::bad_alloc&) {
            // The engine reports a lack of memory for the key crunch this way too.
            return Fail(KeyCrunchFailedMessage);
        }
    }
    return ExitUsage;
}
