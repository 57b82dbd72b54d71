// Locks, events, thread handles and the worker-thread manager on the standard library.
#include "platform/thread.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace thread {

namespace {

using Clock = std::chrono::steady_clock;

// The deadline of a wait of timeoutMs; time_point::max() stands for no limit.
Clock::time_point DeadlineFor(uint32_t timeoutMs) {
  if (timeoutMs == kInfinite) return Clock::time_point::max();
  return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Waits on cv until pred holds or the deadline passes; answers pred().
template <class Lock, class Cv, class Pred>
bool WaitUntil(Cv& cv, Lock& lock, Clock::time_point deadline, Pred pred) {
  if (deadline == Clock::time_point::max()) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_until(lock, deadline, pred);
}

}  // namespace

/* ===== CCriticalSection / CCriticalLock ===== */

class CCriticalSection::CImpl {
 public:
  virtual ~CImpl() = default;
  std::recursive_mutex m_mutex;
};

CCriticalSection::CCriticalSection() : m_impl(std::make_unique<CImpl>()) {}
CCriticalSection::~CCriticalSection() = default;

void CCriticalSection::Enter() { m_impl->m_mutex.lock(); }
void CCriticalSection::Leave() { m_impl->m_mutex.unlock(); }
bool CCriticalSection::TryEnter() { return m_impl->m_mutex.try_lock(); }

CCriticalLock::CCriticalLock(CCriticalSection& section) : m_section(section) {
  m_section.Enter();
  m_held = true;
}

CCriticalLock::~CCriticalLock() { Unlock(); }

void CCriticalLock::Unlock() {
  if (!m_held) return;
  m_held = false;
  m_section.Leave();
}

/* ===== CEvent ===== */

namespace {
// One thread waiting on several events at once; every event it waits on wakes it.
struct MultiWaiter {
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_woken = false;
};
}  // namespace

class CEvent::CImpl {
 public:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_signalled = false;
  std::vector<MultiWaiter*> m_waiters;

  // Consumes the signal when there is one.
  bool TryConsume() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_signalled, false);
  }
};

CEvent::CEvent() = default;
CEvent::~CEvent() { Close(); }

bool CEvent::Create() {
  Close();
  m_impl = std::make_shared<CImpl>();
  return true;
}

void CEvent::Close() {
  if (!m_impl) return;
  Reset();
  m_impl.reset();
}

bool CEvent::Set() {
  if (!m_impl) return false;
  std::lock_guard lock(m_impl->m_mutex);
  m_impl->m_signalled = true;
  m_impl->m_cv.notify_one();
  for (MultiWaiter* waiter : m_impl->m_waiters) {
    std::lock_guard waiterLock(waiter->m_mutex);
    waiter->m_woken = true;
    waiter->m_cv.notify_one();
  }
  return true;
}

void CEvent::Reset() {
  if (!m_impl) return;
  std::lock_guard lock(m_impl->m_mutex);
  m_impl->m_signalled = false;
}

bool CEvent::Wait(uint32_t timeoutMs) {
  std::shared_ptr<CImpl> impl = m_impl;
  if (!impl) return false;
  std::unique_lock lock(impl->m_mutex);
  if (!WaitUntil(impl->m_cv, lock, DeadlineFor(timeoutMs), [&] { return impl->m_signalled; }))
    return false;
  impl->m_signalled = false;
  return true;
}

int WaitForEvents(CEvent* const* events, int count, uint32_t timeoutMs) {
  // Sound threads wait here many times a second: the list lives on the stack, as many events as
  // one wait could take on the system the runtime was made for.
  constexpr int kMaxWaitEvents = 64;
  if (count <= 0 || count > kMaxWaitEvents) return -1;
  std::array<std::shared_ptr<CEvent::CImpl>, kMaxWaitEvents> held;
  const std::span<std::shared_ptr<CEvent::CImpl>> impls(held.data(), size_t(count));
  for (int i = 0; i < count; ++i) {
    if (!events[i] || !events[i]->m_impl) return -1;
    impls[size_t(i)] = events[i]->m_impl;
  }
  MultiWaiter waiter;
  for (auto& impl : impls) {
    std::lock_guard lock(impl->m_mutex);
    impl->m_waiters.push_back(&waiter);
  }
  const Clock::time_point deadline = DeadlineFor(timeoutMs);
  int found = -1;
  for (;;) {
    for (int i = 0; i < count && found < 0; ++i)
      if (impls[size_t(i)]->TryConsume()) found = i;
    if (found >= 0) break;
    // A Set between the scan above and this wait marks the waiter woken, so it is not lost.
    std::unique_lock lock(waiter.m_mutex);
    if (!WaitUntil(waiter.m_cv, lock, deadline, [&] { return waiter.m_woken; })) break;
    waiter.m_woken = false;
  }
  for (auto& impl : impls) {
    std::lock_guard lock(impl->m_mutex);
    std::erase(impl->m_waiters, &waiter);
  }
  return found;
}

/* ===== CRefCounter ===== */

int CRefCounter::IncrementRef() {
  CCriticalLock lock(m_refSection);
  return ++m_refCount;
}

int CRefCounter::DecrementRef() {
  CCriticalLock lock(m_refSection);
  return --m_refCount;
}

int CRefCounter::RefCount() {
  CCriticalLock lock(m_refSection);
  return m_refCount;
}

/* ===== CThread ===== */

class CThread::CImpl {
 public:
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_finished = false;
  unsigned m_exitCode = 0;
};

CThread::CThread() = default;
CThread::~CThread() { Close(); }

bool CThread::Start(Procedure procedure, void* argument) {
  Close();
  if (!procedure) return false;
  auto impl = std::make_shared<CImpl>();
  try {
    // The thread keeps its own reference so that finishing never touches freed state.
    impl->m_thread = std::thread([impl, procedure, argument] {
      unsigned code = procedure(argument);
      std::lock_guard lock(impl->m_mutex);
      impl->m_exitCode = code;
      impl->m_finished = true;
      impl->m_cv.notify_all();
    });
  } catch (const std::exception&) {
    return false;
  }
  m_impl = std::move(impl);
  return true;
}

bool CThread::Wait(uint32_t timeoutMs) {
  std::shared_ptr<CImpl> impl = m_impl;
  if (!impl) return true;
  std::unique_lock lock(impl->m_mutex);
  return WaitUntil(impl->m_cv, lock, DeadlineFor(timeoutMs), [&] { return impl->m_finished; });
}

void CThread::Close() {
  std::shared_ptr<CImpl> impl = std::move(m_impl);
  if (!impl) return;
  if (impl->m_thread.get_id() == std::this_thread::get_id()) {
    // A thread closing its own handle cannot join itself; it ends on its own.
    impl->m_thread.detach();
    return;
  }
  if (impl->m_thread.joinable()) impl->m_thread.join();
}

bool CThread::IsRunning() const {
  std::shared_ptr<CImpl> impl = m_impl;
  if (!impl) return false;
  std::lock_guard lock(impl->m_mutex);
  return !impl->m_finished;
}

unsigned CThread::ExitCode() const {
  std::shared_ptr<CImpl> impl = m_impl;
  if (!impl) return 0;
  std::lock_guard lock(impl->m_mutex);
  return impl->m_finished ? impl->m_exitCode : 0;
}

std::thread::id CThread::Id() const {
  return m_impl ? m_impl->m_thread.get_id() : std::thread::id();
}

/* ===== CWorkerThreadManager ===== */

namespace {
// Lets a condition variable wait on a critical section entered once by the waiter.
struct SectionLockable {
  CCriticalSection& m_section;
  void lock() { m_section.Enter(); }
  void unlock() { m_section.Leave(); }
};
}  // namespace

struct CWorkerThreadManager::CIdleSignal {
  std::condition_variable_any m_cv;
};

CWorkerThreadManager::CWorkerThreadManager() : m_idle(std::make_unique<CIdleSignal>()) {}

CWorkerThreadManager::~CWorkerThreadManager() { Clear(); }

bool CWorkerThreadManager::Start() {
  Stop();
  CCriticalLock lock(m_section);
  if (!m_quitEvent.Create() || !m_jobEvent.Create()) return false;
  m_workerAlive = m_thread.Start(&CWorkerThreadManager::WorkerLoop, this);
  return m_workerAlive;
}

void CWorkerThreadManager::Stop() {
  if (m_thread.IsHeld() && m_thread.IsRunning()) {
    m_quitEvent.Set();
    m_thread.Wait();
  }
  m_thread.Close();
  CCriticalLock lock(m_section);
  m_quitEvent.Close();
  m_jobEvent.Close();
}

bool CWorkerThreadManager::AddJob(IWorkerThread* job) {
  if (!job) return false;
  // Signalled under the lock so that Stop cannot close the event in between.
  CCriticalLock lock(m_section);
  m_jobs.push_back(job);
  return m_jobEvent.Set();
}

void CWorkerThreadManager::WaitIdle() {
  SectionLockable lockable{m_section};
  std::unique_lock lock(lockable);
  m_idle->m_cv.wait(lock, [&] { return !IsPendingLocked() || !m_workerAlive; });
}

void CWorkerThreadManager::Clear() {
  Stop();
  std::deque<IWorkerThread*> jobs;
  {
    CCriticalLock lock(m_section);
    jobs.swap(m_jobs);
  }
  // Released outside the lock: a job's destructor may add jobs or take other locks.
  for (IWorkerThread* job : jobs) job->Release();
}

unsigned CWorkerThreadManager::WorkerLoop(void* self) {
  auto* manager = static_cast<CWorkerThreadManager*>(self);
  CEvent* events[2] = {&manager->m_quitEvent, &manager->m_jobEvent};
  // The quit signal can arrive together with the signal of a job added just before it; the
  // worker remembers it and ends only once the list is empty, so a stop always drains.
  bool quit = false;
  for (;;) {
    bool pending;
    {
      CCriticalLock lock(manager->m_section);
      pending = manager->IsPendingLocked();
      if (!pending && quit) {
        manager->m_workerAlive = false;
        // Nothing runs the list any more: waiters must not hang on jobs queued from now on.
        manager->m_idle->m_cv.notify_all();
        return 0;
      }
    }
    if (!pending) {
      if (WaitForEvents(events, 2) != 1) quit = true;
      continue;
    }
    IWorkerThread* job;
    {
      CCriticalLock lock(manager->m_section);
      if (manager->m_jobs.empty()) continue;
      job = manager->m_jobs.front();
      manager->m_jobs.pop_front();
      manager->m_running = true;
    }
    job->Run();
    job->Release();
    CCriticalLock lock(manager->m_section);
    manager->m_running = false;
    if (manager->m_jobs.empty()) manager->m_idle->m_cv.notify_all();
  }
}

}  // namespace thread
