// The per-process key of the name hash.
#include "platform/name_hash.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>

namespace platform {

SipKey CNameHash::DrawKey() {
  SipKey key;
  uint64_t words[2] = {};
  size_t got = 0;
  while (got < sizeof words) {
    const ssize_t n = getrandom(reinterpret_cast<char*>(words) + got, sizeof words - got, 0);
    if (n <= 0) break;
    got += size_t(n);
  }
  if (got < sizeof words) {
    // No random source (a very old kernel or a sandbox that refuses the call): the clock, the
    // process and where this code was loaded still differ from one run to the next.
    const uint64_t now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint64_t wall = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    words[0] ^= now * 0x9E3779B97F4A7C15ull ^ uint64_t(getpid());
    words[1] ^= wall * 0xC2B2AE3D27D4EB4Full ^ uint64_t(reinterpret_cast<uintptr_t>(&key));
  }
  key.k0 = words[0];
  key.k1 = words[1];
  return key;
}

IntHasher::Keys IntHasher::DrawKeys() noexcept {
  const uint64_t drawn = HashName("int stride");
  return Keys{(uint64_t(1) << 31) + 1 + (drawn & 0x7fffffff),
              1 + (drawn >> 32) % (kStrideLimit - 1)};
}

}  // namespace platform
