#include "base/process_hardening.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace zorvan {

// Neither call can fail with these arguments: a process may always lower its
// own limits and give up being dumpable.
void HardenProcess() noexcept {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
}

}  // namespace zorvan
