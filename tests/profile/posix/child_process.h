#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

// Steps of the POSIX profile tests run in a child process: as another
// user, in a limited address space, or against a deadline.
namespace zorvan::testing {

// The unprivileged user the tests run steps as, and give files to.
constexpr uid_t User = 65534;
constexpr gid_t Group = 65534;

enum class Outcome { Succeeded, Failed, CannotDropRoot };

void PrintTo(Outcome outcome, std::ostream* out);

// Runs `step` in a child process as a user without root's power over
// permission bits (root writes into read-only directories), so that the
// permission tests mean the same as root and as anyone else: uid and gid
// User and Group, in `groups` besides.
Outcome RunUnprivileged(const std::function<bool()>& step, const std::vector<gid_t>& groups = {});

// Runs `step` in a child process whose address space is limited to
// `bytes`, so that a large allocation fails there as it would on a machine
// without the memory. An exception out of `step` counts as failure; it must
// not reach the test framework, which would go on running tests in the child.
bool SucceedsInAddressSpace(rlim_t bytes, const std::function<bool()>& step);

enum class Finish { Succeeded, Failed, Hung };

void PrintTo(Finish finish, std::ostream* out);

// Runs `step` in a child process and gives it `seconds` to finish: a step
// that hangs is ended and reported, so that the test fails instead of
// hanging with it.
Finish FinishWithin(int seconds, const std::function<bool()>& step);

}  // namespace zorvan::testing
