#include "cli/pass_phrase_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/secure_wipe.h"
#include "cli/echo_off_terminal.h"

namespace zorvan::cli {
namespace {

// One byte per read, so nothing past the line is taken from the input and no
// copy of the pass phrase is left in a buffer this code does not wipe.
bool ReadLine(int fd, SecretBuffer& line) {
    char byte = 0;
    for (;;) {
        const ssize_t got = read(fd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0 || byte == '\n')
            break;
        if (!line.Append(byte))
            return false;
    }
    if (byte == '\n' && line.EndsWith('\r'))
        line.RemoveLast();
    SecureWipe(&byte, sizeof byte);
    return true;
}

}  // namespace

bool ReadPassPhrase(int fd, SecretBuffer& passPhrase) {
    if (!isatty(fd))
        return ReadLine(fd, passPhrase);

    const EchoOffTerminal echoOff(fd);
    if (!echoOff.Active())
        return false;
    std::fputs(PassPhrasePrompt, stderr);
    const bool read = ReadLine(fd, passPhrase);
    // The Enter key was not echoed either.
    std::fputs("\n", stderr);
    return read;
}

}  // namespace zorvan::cli
