// A clock that tests move by hand, installed for the lifetime of the object.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace omrtest {

class FakeClock : public platform::Clock {
 public:
  explicit FakeClock(uint64_t startMs = 0) : m_now(startMs) { platform::SetClock(this); }
  ~FakeClock() override { platform::SetClock(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  uint64_t NowMilliseconds() override { return m_now.load(); }
  platform::LocalDateTime LocalNow() override { return m_local; }
  // The wall-clock time LocalNow answers.
  void SetLocal(const platform::LocalDateTime& local) { m_local = local; }
  void Set(uint64_t ms) { m_now.store(ms); }
  void Advance(uint64_t ms) { m_now.fetch_add(ms); }

 private:
  std::atomic<uint64_t> m_now;
  platform::LocalDateTime m_local;
};

}  // namespace omrtest
