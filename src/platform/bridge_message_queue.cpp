// The locked queue of owned message objects.
#include "platform/bridge_message_queue.h"

namespace bridgemessage {

CBridgeMessageQueue::~CBridgeMessageQueue() { Clear(); }

void CBridgeMessageQueue::Push(std::unique_ptr<CBridgeMessage> message) {
  if (!message) return;
  thread::CCriticalLock lock(m_lock);
  m_queue.push_back(std::move(message));
}

std::unique_ptr<CBridgeMessage> CBridgeMessageQueue::Pop() {
  thread::CCriticalLock lock(m_lock);
  if (m_queue.empty()) return nullptr;
  std::unique_ptr<CBridgeMessage> message = std::move(m_queue.front());
  m_queue.pop_front();
  return message;
}

std::size_t CBridgeMessageQueue::Size() {
  thread::CCriticalLock lock(m_lock);
  return m_queue.size();
}

void CBridgeMessageQueue::Clear() {
  thread::CCriticalLock lock(m_lock);
  while (!m_queue.empty()) {
    // Out of the queue before it is deleted, so a destructor that queues again finds it sound.
    std::unique_ptr<CBridgeMessage> front = std::move(m_queue.front());
    m_queue.pop_front();
  }
}

}  // namespace bridgemessage
