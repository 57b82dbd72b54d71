// Locks, events, thread handles and the worker-thread manager: re-entrancy, wake-ups, job order,
// draining on stop and the release of every job.
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Answers whether another thread could enter the section right now.
bool OtherThreadCanEnter(thread::CCriticalSection& section) {
  bool entered = false;
  std::thread other([&] {
    entered = section.TryEnter();
    if (entered) section.Leave();
  });
  other.join();
  return entered;
}

/* ===== locks ===== */

TEST(CriticalSection, OwnerMayEnterTwiceAndHoldsItUntilTheLastLeave) {
  thread::CCriticalSection section;
  section.Enter();
  {
    thread::CCriticalLock nested(section);  // the owner again: must not deadlock
    EXPECT_FALSE(OtherThreadCanEnter(section));
  }
  EXPECT_FALSE(OtherThreadCanEnter(section));
  section.Leave();
  EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CriticalSection, LockUnlockedEarlyLeavesOnlyOnce) {
  thread::CCriticalSection section;
  section.Enter();
  {
    thread::CCriticalLock lock(section);
    lock.Unlock();
    lock.Unlock();  // a second early unlock does nothing
  }                 // and neither does the destructor: the outer Enter still holds the section
  EXPECT_FALSE(OtherThreadCanEnter(section));
  section.Leave();
  EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CriticalSection, ExcludesOtherThreads) {
  thread::CCriticalSection section;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        thread::CCriticalLock lock(section);
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(CriticalObject, GuardsItsValue) {
  thread::CCriticalObject<std::vector<int>> object;
  {
    thread::CCriticalLock lock(object.Section());
    object.Value().push_back(7);
  }
  EXPECT_EQ(object.Value().size(), 1u);
}

TEST(RefCounter, StartsAtOneAndCountsBothWays) {
  thread::CRefCounter counter;
  EXPECT_EQ(counter.RefCount(), 1);
  EXPECT_EQ(counter.IncrementRef(), 2);
  EXPECT_EQ(counter.DecrementRef(), 1);
  EXPECT_EQ(counter.DecrementRef(), 0);
}

/* ===== events ===== */

TEST(Event, DoesNothingUntilCreated) {
  thread::CEvent event;
  EXPECT_FALSE(event.IsCreated());
  EXPECT_FALSE(event.Set());
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, IsAutoResetAndStartsUnsignalled) {
  thread::CEvent event;
  ASSERT_TRUE(event.Create());
  EXPECT_FALSE(event.Wait(0));
  EXPECT_FALSE(event.Wait(20));  // times out
  EXPECT_TRUE(event.Set());
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));  // the wait consumed the signal
  event.Set();
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  ASSERT_TRUE(event.Create());  // re-creating gives a fresh, unsignalled event
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, WakesAWaiterOnAnotherThread) {
  thread::CEvent event;
  ASSERT_TRUE(event.Create());
  std::atomic<bool> woke{false};
  std::thread waiter([&] { woke = event.Wait(thread::kInfinite); });
  std::this_thread::sleep_for(10ms);
  event.Set();
  waiter.join();
  EXPECT_TRUE(woke);
}

TEST(WaitForEvents, LowestSignalledIndexWinsAndOnlyItIsConsumed) {
  thread::CEvent a, b;
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  thread::CEvent* events[2] = {&a, &b};
  EXPECT_EQ(thread::WaitForEvents(events, 2, 0), -1);
  EXPECT_EQ(thread::WaitForEvents(events, 2, 20), -1);
  b.Set();
  a.Set();
  EXPECT_EQ(thread::WaitForEvents(events, 2, 0), 0);
  EXPECT_EQ(thread::WaitForEvents(events, 2, 0), 1);
  EXPECT_EQ(thread::WaitForEvents(events, 2, 0), -1);
}

TEST(WaitForEvents, WakesOnASetFromAnotherThread) {
  thread::CEvent a, b;
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  thread::CEvent* events[2] = {&a, &b};
  int index = -2;
  std::thread waiter([&] { index = thread::WaitForEvents(events, 2); });
  std::this_thread::sleep_for(10ms);
  b.Set();
  waiter.join();
  EXPECT_EQ(index, 1);
}

TEST(WaitForEvents, RefusesAnEventNotCreated) {
  thread::CEvent a, b;
  ASSERT_TRUE(a.Create());
  a.Set();
  thread::CEvent* events[2] = {&a, &b};
  EXPECT_EQ(thread::WaitForEvents(events, 2, thread::kInfinite), -1);
  EXPECT_TRUE(a.Wait(0));  // the refused wait consumed nothing
}

/* ===== threads ===== */

unsigned AddSeven(void* argument) {
  *static_cast<int*>(argument) += 7;
  return 42;
}

unsigned WaitOnEvent(void* argument) {
  static_cast<thread::CEvent*>(argument)->Wait();
  return 1;
}

TEST(Thread, RunsTheProcedureWithItsArgument) {
  int value = 1;
  thread::CThread thread;
  EXPECT_TRUE(thread.Wait(0));  // no thread held
  ASSERT_TRUE(thread.Start(&AddSeven, &value));
  EXPECT_TRUE(thread.Wait());
  EXPECT_EQ(value, 8);
  EXPECT_EQ(thread.ExitCode(), 42u);
  EXPECT_FALSE(thread.IsRunning());
  ASSERT_TRUE(thread.Start(&AddSeven, &value));  // a second start after the first ended
  thread.Close();
  EXPECT_EQ(value, 15);
  EXPECT_FALSE(thread.IsHeld());
}

TEST(Thread, WaitTimesOutWhileRunningAndStartWaitsForTheOldThread) {
  thread::CEvent gate;
  ASSERT_TRUE(gate.Create());
  thread::CThread thread;
  ASSERT_TRUE(thread.Start(&WaitOnEvent, &gate));
  EXPECT_FALSE(thread.Wait(20));
  EXPECT_TRUE(thread.IsRunning());
  std::thread opener([&] {
    std::this_thread::sleep_for(20ms);
    gate.Set();
  });
  int value = 0;
  ASSERT_TRUE(thread.Start(&AddSeven, &value));  // blocks until the gated thread has ended
  thread.Close();
  opener.join();
  EXPECT_EQ(value, 7);
}

/* ===== worker-thread manager ===== */

// A job that records its number, optionally waits on a gate first, and counts its destruction.
struct JobLog {
  std::mutex mutex;
  std::vector<int> ran;
  std::atomic<int> destroyed{0};

  std::vector<int> Ran() {
    std::lock_guard lock(mutex);
    return ran;
  }
};

class RecordingJob : public IWorkerThread {
 public:
  RecordingJob(JobLog& log, int number, thread::CEvent* gate = nullptr)
      : m_log(log), m_number(number), m_gate(gate) {}
  ~RecordingJob() override { ++m_log.destroyed; }
  int AddRef() override { return ++m_refCount; }
  int Release() override {
    int n = --m_refCount;
    if (n == 0) delete this;
    return n;
  }
  void Run() override {
    if (m_gate) m_gate->Wait();
    std::this_thread::sleep_for(1ms);  // long enough for a racing stop to show
    std::lock_guard lock(m_log.mutex);
    m_log.ran.push_back(m_number);
  }

 private:
  std::atomic<int> m_refCount{1};
  JobLog& m_log;
  int m_number;
  thread::CEvent* m_gate;
};

TEST(WorkerThreadManager, JobsAddedBeforeStartRunInOrderAfterStart) {
  JobLog log;
  thread::CWorkerThreadManager manager;
  for (int i = 1; i <= 3; ++i) manager.AddJob(new RecordingJob(log, i));
  manager.WaitIdle();  // no worker yet: returns at once instead of hanging
  EXPECT_TRUE(log.Ran().empty());
  ASSERT_TRUE(manager.Start());
  manager.WaitIdle();
  EXPECT_EQ(log.Ran(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(log.destroyed, 3);
}

TEST(WorkerThreadManager, StopRunsEveryQueuedJobBeforeItReturns) {
  JobLog log;
  thread::CEvent gate;
  ASSERT_TRUE(gate.Create());
  thread::CWorkerThreadManager manager;
  ASSERT_TRUE(manager.Start());
  EXPECT_TRUE(manager.AddJob(new RecordingJob(log, 1, &gate)));
  for (int i = 2; i <= 5; ++i) manager.AddJob(new RecordingJob(log, i));
  // The first job is held until Stop is already waiting, so the rest are still queued.
  std::thread opener([&] {
    std::this_thread::sleep_for(30ms);
    gate.Set();
  });
  manager.Stop();
  opener.join();
  EXPECT_EQ(log.Ran(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(log.destroyed, 5);
}

TEST(WorkerThreadManager, WaitIdleReturnsAfterTheLastJobHasFinished) {
  JobLog log;
  thread::CWorkerThreadManager manager;
  ASSERT_TRUE(manager.Start());
  for (int i = 1; i <= 20; ++i) manager.AddJob(new RecordingJob(log, i));
  manager.WaitIdle();
  EXPECT_EQ(log.Ran().size(), 20u);
  // The manager keeps serving after going idle.
  manager.AddJob(new RecordingJob(log, 21));
  manager.WaitIdle();
  EXPECT_EQ(log.Ran().size(), 21u);
}

TEST(WorkerThreadManager, ClearReleasesJobsThatNeverRan) {
  JobLog log;
  thread::CWorkerThreadManager manager;
  for (int i = 1; i <= 3; ++i) manager.AddJob(new RecordingJob(log, i));
  EXPECT_FALSE(manager.AddJob(nullptr));
  manager.Clear();
  EXPECT_TRUE(log.Ran().empty());
  EXPECT_EQ(log.destroyed, 3);
}

TEST(WorkerThreadManager, StoppedManagerKeepsJobsForTheNextStart) {
  JobLog log;
  {
    thread::CWorkerThreadManager manager;
    ASSERT_TRUE(manager.Start());
    manager.Stop();
    EXPECT_FALSE(manager.AddJob(new RecordingJob(log, 1)));  // no worker to signal
    EXPECT_TRUE(log.Ran().empty());
    ASSERT_TRUE(manager.Start());
    manager.AddJob(new RecordingJob(log, 2));
    manager.AddJob(new RecordingJob(log, 3));
  }  // the destructor drains and joins
  EXPECT_EQ(log.Ran(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(log.destroyed, 3);
}

// A job that queues a follow-up job on the manager running it.
struct Chain {
  thread::CWorkerThreadManager* manager = nullptr;
  JobLog* log = nullptr;
  int step = 0;
  int Next() {
    ++step;
    {
      std::lock_guard lock(log->mutex);
      log->ran.push_back(step);
    }
    if (step < 4) manager->AddJob(new thread::CWorkerThread<Chain, int>(this, &Chain::Next));
    return step;
  }
};

TEST(WorkerThreadManager, AJobMayAddJobsAndStopDrainsThemToo) {
  JobLog log;
  thread::CWorkerThreadManager manager;
  Chain chain{&manager, &log};
  ASSERT_TRUE(manager.Start());
  manager.AddJob(new thread::CWorkerThread<Chain, int>(&chain, &Chain::Next));
  manager.Stop();
  EXPECT_EQ(log.Ran(), (std::vector<int>{1, 2, 3, 4}));
}

// A stop that follows an AddJob at once still runs the job, even when the waiting worker wakes
// to find the quit and the job signal both set.
TEST(WorkerThreadManager, StopRightAfterAddJobStillRunsTheJob) {
  JobLog log;
  thread::CWorkerThreadManager manager;
  for (int round = 0; round < 100; ++round) {
    ASSERT_TRUE(manager.Start());
    std::this_thread::sleep_for(1ms);  // let the worker go to sleep on its events
    manager.AddJob(new RecordingJob(log, round));
    manager.Stop();
    ASSERT_EQ(log.Ran().size(), size_t(round + 1)) << "round " << round;
  }
}

}  // namespace
