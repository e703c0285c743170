#include "cli/pass_phrase_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "base/secure_wipe.h"
#include "cli/echo_off_terminal.h"
#include "cli/failure_text.h"
#include "cli/standard_streams.h"

namespace zorvan::cli {
namespace {

// A "\r" before the line end is dropped, so the line may hold one byte more
// than the pass phrase.
constexpr std::size_t LongestLine = LongestPassPhrase + 1;

// Takes bytes from the start of `bytes` into `line` up to its first line
// end, which is taken too but not kept. Returns how many bytes were taken;
// sets `ended` when the line end was among them.
std::size_t TakeLine(const char* bytes, std::size_t size, SecretBuffer& line, bool& ended, PassPhraseOutcome& outcome) {
    const auto* lineEnd = static_cast<const char*>(std::memchr(bytes, '\n', size));
    const std::size_t length = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - bytes) : size;
    ended = lineEnd != nullptr;
    if (std::memchr(bytes, '\0', length) != nullptr) {
        outcome = {PassPhraseStatus::HoldsNul};
    } else if (length > LongestLine - line.Size()) {
        outcome = {PassPhraseStatus::TooLong};
    } else if (!line.Append(bytes, length)) {
        outcome = {PassPhraseStatus::ReadFailed, ENOMEM};
    }
    if (ended && line.EndsWith('\r')) {
        line.RemoveLast();
    }
    if (outcome.status == PassPhraseStatus::Read && line.Size() > LongestPassPhrase) {
        outcome = {PassPhraseStatus::TooLong};
    }
    return ended ? length + 1 : length;
}

// Reads `lines` in turn with `read` (a ReadResult(char*, std::size_t)), in
// blocks into a buffer on the stack that is wiped when done, up to the line
// end of the last or the end of the input; what follows is read too, and
// never used. `given` counts the lines that got a byte or their line end. On
// a failure, every line is left empty and `outcome.line` tells which one
// failed.
template <typename Read>
PassPhraseOutcome ReadLines(Read read, std::span<SecretBuffer* const> lines, std::size_t& given) {
    char block[4096];
    std::size_t current = 0;
    given = 0;
    PassPhraseOutcome outcome;
    while (outcome.status == PassPhraseStatus::Read && current < lines.size()) {
        const ReadResult got = read(block, sizeof block);
        if (got.error != 0) {
            outcome = {PassPhraseStatus::ReadFailed, got.error};
            break;
        }
        if (got.size == 0) {
            break;
        }
        std::size_t offset = 0;
        while (offset < got.size && current < lines.size() && outcome.status == PassPhraseStatus::Read) {
            bool ended = false;
            given = current + 1;
            offset += TakeLine(block + offset, got.size - offset, *lines[current], ended, outcome);
            if (ended && outcome.status == PassPhraseStatus::Read) {
                ++current;
            }
        }
    }
    SecureWipe(block, sizeof block);

    if (outcome.status == PassPhraseStatus::Read && given == 0) {
        outcome = {PassPhraseStatus::NotGiven};
    }
    if (outcome.status != PassPhraseStatus::Read) {
        outcome.line = current;
        for (SecretBuffer* line : lines) {
            line->Clear();
        }
    }
    return outcome;
}

template <typename Read>
PassPhraseOutcome ReadLine(Read read, SecretBuffer& line) {
    SecretBuffer* const lines[] = {&line};
    std::size_t given = 0;
    return ReadLines(read, lines, given);
}

// The reader of piped input, or of a file.
auto BytesOf(int fd) {
    return [fd](char* buffer, std::size_t size) { return ReadBytes(fd, buffer, size); };
}

// At the terminal, with echo off: the prompt on standard error, then one
// line. The Enter key was not echoed either, so a line end follows.
PassPhraseOutcome Ask(EchoOffTerminal& terminal, const char* prompt, SecretBuffer& line) {
    terminal.Prompt(prompt);
    const PassPhraseOutcome outcome =
        ReadLine([&](char* buffer, std::size_t size) { return terminal.Read(buffer, size); }, line);
    std::fputs("\n", stderr);
    return outcome;
}

// Enter alone is asked about once more: an empty line again is an empty
// pass phrase.
PassPhraseOutcome AskPassPhrase(EchoOffTerminal& terminal, SecretBuffer& passPhrase) {
    const PassPhraseOutcome outcome = Ask(terminal, PassPhrasePrompt, passPhrase);
    if (outcome.status != PassPhraseStatus::Read || !passPhrase.Empty()) {
        return outcome;
    }
    return Ask(terminal, EmptyPassPhrasePrompt, passPhrase);
}

bool SameText(const SecretBuffer& a, const SecretBuffer& b) {
    return a.Size() == b.Size() && std::memcmp(a.Text(), b.Text(), a.Size()) == 0;
}

// The new pass phrase, typed twice. An empty one, or none, keeps the current
// one and is not asked again.
PassPhraseOutcome AskNewPassPhrase(EchoOffTerminal& terminal, SecretBuffer& next) {
    PassPhraseOutcome outcome = Ask(terminal, NewPassPhrasePrompt, next);
    if (outcome.status == PassPhraseStatus::NotGiven) {
        return {};
    }
    if (outcome.status != PassPhraseStatus::Read || next.Empty()) {
        outcome.line = 1;
        return outcome;
    }
    SecretBuffer again;
    outcome = Ask(terminal, AgainPrompt, again);
    if (outcome.status == PassPhraseStatus::Read && !SameText(next, again)) {
        outcome = {PassPhraseStatus::Mismatch};
    }
    outcome.line = 1;
    if (outcome.status != PassPhraseStatus::Read) {
        next.Clear();
    }
    return outcome;
}

// Why the terminal cannot be asked, if it cannot.
std::optional<PassPhraseOutcome> TerminalProblem(const EchoOffTerminal& terminal) {
    if (terminal.InBackground()) {
        return PassPhraseOutcome{PassPhraseStatus::InBackground};
    }
    if (!terminal.Active()) {
        return PassPhraseOutcome{PassPhraseStatus::EchoNotOff, terminal.Error()};
    }
    return std::nullopt;
}

}  // namespace

PassPhraseOutcome ReadPassPhrase(int fd, SecretBuffer& passPhrase) {
    if (!IsTerminal(fd)) {
        return ReadLine(BytesOf(fd), passPhrase);
    }

    EchoOffTerminal echoOff(fd);
    if (const auto problem = TerminalProblem(echoOff)) {
        return *problem;
    }
    return AskPassPhrase(echoOff, passPhrase);
}

PassPhraseOutcome ReadPassPhrases(int fd, SecretBuffer& current, SecretBuffer& next) {
    if (!IsTerminal(fd)) {
        SecretBuffer* const lines[] = {&current, &next};
        std::size_t given = 0;
        return ReadLines(BytesOf(fd), lines, given);
    }

    EchoOffTerminal echoOff(fd);
    if (const auto problem = TerminalProblem(echoOff)) {
        return *problem;
    }
    PassPhraseOutcome outcome = AskPassPhrase(echoOff, current);
    if (outcome.status == PassPhraseStatus::Read) {
        outcome = AskNewPassPhrase(echoOff, next);
    }
    if (outcome.status != PassPhraseStatus::Read) {
        current.Clear();
    }
    return outcome;
}

std::string PassPhraseProblem(const PassPhraseOutcome& outcome) {
    const std::string which = outcome.line == 0 ? "pass phrase" : "new pass phrase";
    switch (outcome.status) {
    case PassPhraseStatus::Read:
        return "";
    case PassPhraseStatus::NotGiven:
        return "No pass phrase was given.";
    case PassPhraseStatus::HoldsNul:
        return "The " + which + " holds a NUL byte.";
    case PassPhraseStatus::TooLong:
        return "The " + which + " is longer than 1 MiB.";
    case PassPhraseStatus::Mismatch:
        return "The two new pass phrases differ.";
    case PassPhraseStatus::ReadFailed:
        return WithReason(("Cannot read the " + which).c_str(), outcome.error);
    case PassPhraseStatus::EchoNotOff:
        return WithReason("Cannot turn off echo on the terminal", outcome.error);
    case PassPhraseStatus::InBackground:
        return "Cannot ask for the pass phrase: zorvan-cli is in the background of its terminal, and no shell can "
               "bring it to the foreground.";
    }
    return "";
}

}  // namespace zorvan::cli
