// A locked queue of owned message objects handed from one side of the runtime to the other.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "platform/thread.h"

namespace bridgemessage {

// Base of the queued messages; deleted through its virtual destructor.
class CBridgeMessage {
 public:
  virtual ~CBridgeMessage() = default;
};

class CBridgeMessageQueue {
 public:
  CBridgeMessageQueue() = default;
  virtual ~CBridgeMessageQueue();
  CBridgeMessageQueue(const CBridgeMessageQueue&) = delete;
  CBridgeMessageQueue& operator=(const CBridgeMessageQueue&) = delete;

  // Takes ownership; null is ignored.
  void Push(std::unique_ptr<CBridgeMessage> message);
  // The front message, or null when the queue is empty.
  std::unique_ptr<CBridgeMessage> Pop();
  std::size_t Size();
  // Deletes every queued message under the lock, front first.
  void Clear();

 private:
  thread::CCriticalSection m_lock;
  std::deque<std::unique_ptr<CBridgeMessage>> m_queue;
};

}  // namespace bridgemessage
