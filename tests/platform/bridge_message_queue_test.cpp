// Tests of the locked message queue: order, ownership and clearing.
#include "platform/bridge_message_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bridgemessage::CBridgeMessage;
using bridgemessage::CBridgeMessageQueue;

// Appends its id to the log on destruction, so the log shows which messages were deleted and in
// what order. It holds the log by reference, so the log must outlive every message.
struct Recorded : CBridgeMessage {
  Recorded(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
  ~Recorded() override { m_log.push_back(m_id); }
  std::vector<int>& m_log;
  int m_id;
};

TEST(BridgeMessageQueueTest, PopsInOrderAndClearDeletesFrontFirst) {
  std::vector<int> deleted;
  CBridgeMessageQueue queue;
  for (int i = 1; i <= 4; ++i) queue.Push(std::make_unique<Recorded>(deleted, i));
  // A null message is not queued: the size stays 4.
  queue.Push(nullptr);
  EXPECT_EQ(queue.Size(), 4u);

  // The popped message now belongs to first and is still alive at the comparison below, so 1 is
  // missing from the log.
  std::unique_ptr<CBridgeMessage> first = queue.Pop();
  EXPECT_EQ(static_cast<Recorded*>(first.get())->m_id, 1);
  queue.Clear();
  EXPECT_EQ(deleted, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(BridgeMessageQueueTest, DestructorDeletesWhatIsLeft) {
  std::vector<int> deleted;
  {
    CBridgeMessageQueue queue;
    queue.Push(std::make_unique<Recorded>(deleted, 7));
    queue.Push(std::make_unique<Recorded>(deleted, 8));
  }
  EXPECT_EQ(deleted, (std::vector<int>{7, 8}));
}

}  // namespace
