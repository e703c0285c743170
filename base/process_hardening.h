#pragma once

namespace zorvan {

// Keeps what the process holds, the pass phrase and the keys made of it, out
// of core files and away from debuggers, as agents that hold secrets do: the
// process becomes non-dumpable, which also bars every other process of the
// same user from attaching to it (ptrace) or reading its memory
// (/proc/PID/mem), and its core size limit goes to 0, the hard limit too, so
// that nothing it runs later can raise it. Root can still attach: it has
// power over every process. Both programs call it first thing in main,
// before anything secret exists.
//
// Not standard C++ (it is Linux's prctl and POSIX's setrlimit), yet here:
// both programs need it, and base/ is the only layer they both link.
void HardenProcess() noexcept;

}  // namespace zorvan
