#include "platform/out_of_memory.h"

#include <cstdio>
#include <cstdlib>

namespace zorvan {

void OutOfMemory() noexcept {
    // Standard error is unbuffered: the message needs no memory of its own.
    std::fputs("zorvan: out of memory.\n", stderr);
    std::abort();
}

}  // namespace zorvan
