// SPDX-License-Identifier: Apache-2.0
// The wait for an advisory lock. A lock has no descriptor that poll could
// watch, and trying it now and then loses every turn to the processes that
// block on it; so the wait blocks in flock itself, where the kernel serves
// waiters in turn, and a timer's signal ends it when the time is up.
#pragma once

namespace platform {

// As Clock::WaitForLock, without the draining.
int LockOrTimeOut(int fd, unsigned timeoutMs);

}  // namespace platform
