#pragma once

namespace zorvan {

// Keeps what the process holds, the pass phrase and the keys made of it, out
// of crash dumps and away from other programs, as far as the system allows.
// Both programs call it first thing in main, before anything secret exists.
//
// On Linux (posix/) the process becomes non-dumpable, which also bars every
// other process of the same user from attaching to it (ptrace) or reading
// its memory (/proc/PID/mem), and its core size limit goes to 0, the hard
// limit too, so that nothing it runs later can raise it. Root can still
// attach: it has power over every process.
//
// On Windows (windows/) a crash ends the process without a Windows Error
// Reporting dump, DLLs are loaded from System32 alone, and ASLR and the
// image-load mitigations are switched on. Windows has no counterpart of the
// non-dumpable process: a process of the same user may still read its
// memory.
//
// Not standard C++, yet here: both programs need it, and base/ is the only
// layer they both link.
void HardenProcess() noexcept;

}  // namespace zorvan
