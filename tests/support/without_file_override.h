// ScopedWithoutFileOverride: the calling thread without the capabilities that let it pass over
// file and folder permissions, so that a test run as root meets a mode as any user would.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace omrtest {

// Takes the override of permissions (CAP_DAC_OVERRIDE) and of read and search permission
// (CAP_DAC_READ_SEARCH) out of this thread's effective capabilities for the scope, and puts them
// back after: capabilities are the thread's own, and the permitted set keeps them. A process
// without them has nothing to give up, and is Ready too.
class ScopedWithoutFileOverride {
 public:
  ScopedWithoutFileOverride() {
    if (syscall(SYS_capget, &m_header, m_saved) != 0) return;
    __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      lowered[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
    m_ready = syscall(SYS_capset, &m_header, lowered) == 0;
  }
  ~ScopedWithoutFileOverride() {
    if (m_ready) syscall(SYS_capset, &m_header, m_saved);
  }
  ScopedWithoutFileOverride(const ScopedWithoutFileOverride&) = delete;
  ScopedWithoutFileOverride& operator=(const ScopedWithoutFileOverride&) = delete;
  bool Ready() const { return m_ready; }

 private:
  __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_saved[2] = {};
  bool m_ready = false;
};

}  // namespace omrtest
