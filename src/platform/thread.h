// Locks, auto-reset events, thread handles, a locked reference counter and the single-worker
// job queue that the engines' background threads are built on.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <thread>

#include "platform/interface.h"

// One job of a worker-thread manager; the manager calls Run on its worker thread.
class IWorkerThread : public IInterface {
 public:
  virtual void Run() = 0;
};

namespace thread {

// Wait without a time limit.
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// A re-entrant lock: the thread that holds it may enter it again (each Enter needs a Leave).
class CCriticalSection {
 public:
  CCriticalSection();
  virtual ~CCriticalSection();
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void Enter();
  void Leave();
  bool TryEnter();

 private:
  class CImpl;
  std::unique_ptr<CImpl> m_impl;
};

// Enters a section for the lifetime of the object; must not outlive the section.
class CCriticalLock {
 public:
  explicit CCriticalLock(CCriticalSection& section);
  explicit CCriticalLock(CCriticalSection* section) : CCriticalLock(*section) {}
  virtual ~CCriticalLock();
  CCriticalLock(const CCriticalLock&) = delete;
  CCriticalLock& operator=(const CCriticalLock&) = delete;

  // Leaves the section early; the destructor then leaves nothing.
  void Unlock();

 private:
  CCriticalSection& m_section;
  bool m_held = false;
};

// An auto-reset, unnamed event: Set wakes one wait, which consumes the signal. An event does
// nothing until Create has made it.
class CEvent {
 public:
  CEvent();
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Closes a held event and makes a new, non-signalled one.
  bool Create();
  void Close();
  bool IsCreated() const { return m_impl != nullptr; }

  bool Set();
  void Reset();
  // True when the event was signalled within timeoutMs (kInfinite: no limit); consumes it.
  bool Wait(uint32_t timeoutMs = kInfinite);

  class CImpl;

 private:
  friend int WaitForEvents(CEvent* const* events, int count, uint32_t timeoutMs);
  std::shared_ptr<CImpl> m_impl;
};

// Waits until any of the events is signalled and consumes that one signal. When several are
// signalled the lowest index wins. Answers the index, or -1 on time-out or when an event in the
// list has not been created.
int WaitForEvents(CEvent* const* events, int count, uint32_t timeoutMs = kInfinite);

// A counter starting at 1 for classes that count their references under their own lock.
class CRefCounter {
 public:
  CRefCounter() = default;
  virtual ~CRefCounter() = default;
  CRefCounter(const CRefCounter&) = delete;
  CRefCounter& operator=(const CRefCounter&) = delete;

  // Each answers the new count.
  int IncrementRef();
  int DecrementRef();
  int RefCount();

 protected:
  CCriticalSection m_refSection;

 private:
  int m_refCount = 1;
};

// A value together with its own lock; users hold Section() around every access to Value().
template <class T>
class CCriticalObject {
 public:
  CCriticalObject() = default;
  virtual ~CCriticalObject() = default;

  CCriticalSection& Section() { return m_section; }
  T& Value() { return m_value; }
  const T& Value() const { return m_value; }

 private:
  CCriticalSection m_section;
  T m_value{};
};

// A thread handle. A CThread never stops its thread: the procedure has to return by itself.
class CThread {
 public:
  using Procedure = unsigned (*)(void* argument);

  CThread();
  virtual ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Waits for and closes a thread still held, then starts a new one; false when it cannot start.
  bool Start(Procedure procedure, void* argument);
  // True when the thread has ended (or none is held) within timeoutMs.
  bool Wait(uint32_t timeoutMs = kInfinite);
  // Waits for a held thread without limit and drops the handle.
  void Close();
  bool IsHeld() const { return m_impl != nullptr; }
  bool IsRunning() const;
  // The procedure's return value once it has ended, else 0.
  unsigned ExitCode() const;
  // The id of the held thread (a default id when none is held).
  std::thread::id Id() const;

  class CImpl;

 private:
  std::shared_ptr<CImpl> m_impl;
};

// A job that calls a member function of a target object and drops its result.
template <class T, class R>
class CWorkerThread : public IWorkerThread {
 public:
  using Function = R (T::*)();
  CWorkerThread(T* target, Function function) : m_target(target), m_function(function) {}

  int AddRef() override { return ++m_refCount; }
  int Release() override {
    int n = --m_refCount;
    if (n == 0) delete this;
    return n;
  }
  void Run() override { (void)(m_target->*m_function)(); }

 private:
  std::atomic<int> m_refCount{1};
  T* m_target;
  Function m_function;
};

// Runs jobs one at a time, in the order added, on one worker thread. Stop lets the worker finish
// every job already queued before it ends, so a stop both drains and joins.
class CWorkerThreadManager {
 public:
  CWorkerThreadManager();
  virtual ~CWorkerThreadManager();
  CWorkerThreadManager(const CWorkerThreadManager&) = delete;
  CWorkerThreadManager& operator=(const CWorkerThreadManager&) = delete;

  bool Start();
  void Stop();
  // The list takes over the caller's reference. Answers whether the worker was signalled.
  bool AddJob(IWorkerThread* job);
  // Returns once the list is empty and the last job has finished, or at once when no worker
  // thread runs (nothing would empty the list).
  void WaitIdle();
  // Stops the worker and releases every job still queued.
  void Clear();
  // A worker thread is held and has not ended.
  bool IsRunning() const { return m_thread.IsHeld() && m_thread.IsRunning(); }

 private:
  static unsigned WorkerLoop(void* self);
  bool IsPendingLocked() const { return !m_jobs.empty() || m_running; }

  CCriticalSection m_section;
  std::deque<IWorkerThread*> m_jobs;
  CEvent m_quitEvent;
  CEvent m_jobEvent;
  CThread m_thread;
  bool m_running = false;
  // The worker loop has not returned yet; guarded by m_section.
  bool m_workerAlive = false;
  // Lets WaitIdle block instead of polling; guarded by m_section.
  struct CIdleSignal;
  std::unique_ptr<CIdleSignal> m_idle;
};

}  // namespace thread
