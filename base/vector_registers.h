#pragma once

namespace zorvan {

// Zeroes every vector register. The C library's string functions copy
// through them and leave the last bytes they moved there: with AVX-512, a
// copy of 512 bytes to 8 KiB leaves its last 256 in registers nothing else
// uses, which then keep them until the process ends. From the registers,
// the bytes go wherever the thread's state is saved: into a core file, and
// onto the stack, each time the dynamic linker resolves a library's
// function on its first call. What moves secret bytes calls this after it.
void ClearVectorRegisters() noexcept;

}  // namespace zorvan
