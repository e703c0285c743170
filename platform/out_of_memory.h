#pragma once

namespace zorvan {

// The window layer's one rule for running out of memory, in platform/ and
// ui/ alike: nothing throws. Most of the layer's work runs in Qt's event
// handlers, which no exception may cross, and a window that has lost part
// of an edit to the pass phrase is worse than none. So where an allocation
// the layer makes itself fails, it calls OutOfMemory, which says so on
// standard error and aborts; HardenProcess has made the process
// undumpable, so no core file keeps what it held. A std::bad_alloc that Qt or the standard library
// throws under a handler is left uncaught, and ends the run in
// std::terminate, an abort too.
[[noreturn]] void OutOfMemory() noexcept;

}  // namespace zorvan
