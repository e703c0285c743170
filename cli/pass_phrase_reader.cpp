#include "cli/pass_phrase_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/secure_wipe.h"
#include "cli/echo_off_terminal.h"
#include "cli/failure_text.h"

namespace zorvan::cli {
namespace {

// A "\r" before the line end is dropped, so the line may hold one byte more
// than the pass phrase.
constexpr std::size_t LongestLine = LongestPassPhrase + 1;

// Appends the bytes of `block` up to its first line end to `line`; sets
// `ended` when the block holds one.
PassPhraseOutcome TakeBlock(const char* block, std::size_t size, SecretBuffer& line, bool& ended) {
    const auto* lineEnd = static_cast<const char*>(std::memchr(block, '\n', size));
    const std::size_t length = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - block) : size;
    ended = lineEnd != nullptr;
    if (std::memchr(block, '\0', length) != nullptr)
        return {PassPhraseStatus::HoldsNul};
    if (length > LongestLine - line.Size())
        return {PassPhraseStatus::TooLong};
    if (!line.Append(block, length))
        return {PassPhraseStatus::ReadFailed, ENOMEM};
    return {};
}

// Reads blocks into a buffer on the stack, which is wiped when done, up to
// the first line end or the end of the input.
PassPhraseOutcome ReadLine(int fd, SecretBuffer& line) {
    char block[4096];
    bool gotAny = false;
    bool ended = false;
    PassPhraseOutcome outcome;
    while (outcome.status == PassPhraseStatus::Read && !ended) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            outcome = {PassPhraseStatus::ReadFailed, errno};
        } else if (got == 0) {
            break;
        } else {
            gotAny = true;
            outcome = TakeBlock(block, static_cast<std::size_t>(got), line, ended);
        }
    }
    SecureWipe(block, sizeof block);

    if (outcome.status == PassPhraseStatus::Read && !gotAny)
        outcome = {PassPhraseStatus::NotGiven};
    if (ended && line.EndsWith('\r'))
        line.RemoveLast();
    if (outcome.status == PassPhraseStatus::Read && line.Size() > LongestPassPhrase)
        outcome = {PassPhraseStatus::TooLong};
    if (outcome.status != PassPhraseStatus::Read)
        line.Clear();
    return outcome;
}

}  // namespace

PassPhraseOutcome ReadPassPhrase(int fd, SecretBuffer& passPhrase) {
    if (!isatty(fd))
        return ReadLine(fd, passPhrase);

    const EchoOffTerminal echoOff(fd);
    if (!echoOff.Active())
        return {PassPhraseStatus::EchoNotOff, echoOff.Error()};
    std::fputs(PassPhrasePrompt, stderr);
    const PassPhraseOutcome outcome = ReadLine(fd, passPhrase);
    // The Enter key was not echoed either.
    std::fputs("\n", stderr);
    return outcome;
}

std::string PassPhraseProblem(const PassPhraseOutcome& outcome) {
    switch (outcome.status) {
    case PassPhraseStatus::Read:
        return "";
    case PassPhraseStatus::NotGiven:
        return "No pass phrase was given.";
    case PassPhraseStatus::HoldsNul:
        return "The pass phrase holds a NUL byte.";
    case PassPhraseStatus::TooLong:
        return "The pass phrase is longer than 1 MiB.";
    case PassPhraseStatus::ReadFailed:
        return WithReason("Cannot read the pass phrase", outcome.error);
    case PassPhraseStatus::EchoNotOff:
        return WithReason("Cannot turn off echo on the terminal", outcome.error);
    }
    return "";
}

}  // namespace zorvan::cli
