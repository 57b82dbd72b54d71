// A job that holds the 3-D worker until the test opens it, so that every load queued behind it
// stays pending meanwhile.
#pragma once

#include <atomic>
#include <future>

#include "platform/thread.h"

namespace omrtest {

class WorkerGate {
 public:
  explicit WorkerGate(thread::CWorkerThreadManager& worker) {
    worker.AddJob(new Job(m_open.get_future().share()));
  }
  ~WorkerGate() { Open(); }
  WorkerGate(const WorkerGate&) = delete;
  WorkerGate& operator=(const WorkerGate&) = delete;

  void Open() {
    if (!m_opened.exchange(true)) m_open.set_value();
  }

 private:
  class Job : public IWorkerThread {
   public:
    explicit Job(std::shared_future<void> open) : m_open(std::move(open)) {}
    int AddRef() override { return ++m_count; }
    int Release() override {
      const int n = --m_count;
      if (n == 0) delete this;
      return n;
    }
    void Run() override { m_open.wait(); }

   private:
    std::atomic<int> m_count{1};
    std::shared_future<void> m_open;
  };

  std::promise<void> m_open;
  std::atomic<bool> m_opened{false};
};

}  // namespace omrtest
