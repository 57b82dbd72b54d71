// Jobs for the 3-D worker in tests: a gate that holds the worker until the test opens it, so that
// every load queued behind it stays pending meanwhile, and a call of any function on the worker
// (a reader racing the main thread).
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <utility>

#include "platform/thread.h"

namespace omrtest {

// Runs the function once on the worker.
class WorkerCall : public IWorkerThread {
 public:
  explicit WorkerCall(std::function<void()> run) : m_run(std::move(run)) {}
  int AddRef() override { return ++m_count; }
  int Release() override {
    const int n = --m_count;
    if (n == 0) delete this;
    return n;
  }
  void Run() override { m_run(); }

 private:
  std::atomic<int> m_count{1};
  std::function<void()> m_run;
};

inline void AddWorkerCall(thread::CWorkerThreadManager& worker, std::function<void()> run) {
  worker.AddJob(new WorkerCall(std::move(run)));
}

class WorkerGate {
 public:
  explicit WorkerGate(thread::CWorkerThreadManager& worker) {
    AddWorkerCall(worker, [open = m_open.get_future().share()] { open.wait(); });
  }
  ~WorkerGate() { Open(); }
  WorkerGate(const WorkerGate&) = delete;
  WorkerGate& operator=(const WorkerGate&) = delete;

  void Open() {
    if (!m_opened.exchange(true)) m_open.set_value();
  }

 private:
  std::promise<void> m_open;
  std::atomic<bool> m_opened{false};
};

}  // namespace omrtest
