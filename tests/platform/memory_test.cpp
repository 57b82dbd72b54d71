// Tests of the reference-counted byte buffer, the VM's heap containers and the string object.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/string_wrapper.h"

namespace {

TEST(CIMemory, AllocReallocAndFree) {
  RefPtr<IMemory> memory = RefPtr<IMemory>::Adopt(new common::CIMemory());
  EXPECT_EQ(memory->GetSize(), 0);
  EXPECT_EQ(memory->GetPtr(), nullptr);

  ASSERT_TRUE(memory->Alloc(4));
  ASSERT_NE(memory->GetPtr(), nullptr);
  auto* bytes = static_cast<uint8_t*>(memory->GetPtr());
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(4, 0));
  std::memcpy(bytes, "\x01\x02\x03\x04", 4);

  ASSERT_TRUE(memory->Realloc(6));  // keeps the old bytes, zero-fills the rest
  bytes = static_cast<uint8_t*>(memory->GetPtr());
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
  ASSERT_TRUE(memory->Realloc(2));
  EXPECT_EQ(memory->GetSize(), 2);
  EXPECT_EQ(static_cast<uint8_t*>(memory->GetPtr())[1], 2);

  EXPECT_FALSE(memory->Alloc(-1));  // refused, buffer unchanged
  EXPECT_FALSE(memory->Realloc(-1));
  EXPECT_EQ(memory->GetSize(), 2);

  ASSERT_TRUE(memory->Alloc(3));  // empties first: all zero again
  EXPECT_EQ(static_cast<uint8_t*>(memory->GetPtr())[0], 0);

  memory->Free();
  EXPECT_EQ(memory->GetSize(), 0);
  EXPECT_EQ(memory->GetPtr(), nullptr);
  ASSERT_TRUE(memory->Alloc(0));
  EXPECT_EQ(memory->GetPtr(), nullptr);
}

// The count is locked: references taken and dropped on several threads at once leave exactly
// the creator's reference, and the last release frees the object (LeakSanitizer checks).
TEST(CIMemory, ReferenceCountIsThreadSafe) {
  IMemory* memory = new common::CIMemory();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([memory] {
      for (int i = 0; i < 10000; ++i) {
        memory->AddRef();
        memory->Release();
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(memory->AddRef(), 2);
  EXPECT_EQ(memory->Release(), 1);
  EXPECT_EQ(memory->Release(), 0);
}

TEST(CFastIntVector, GrowsByTheRequestedSize) {
  memory::CFastIntVector vector;
  EXPECT_EQ(vector.m_buffer, nullptr);
  const int expectedCapacity[] = {1, 3, 3, 7, 7, 7, 7, 15};
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(vector.PushBack(i * 10));
    EXPECT_EQ(vector.m_capacity, expectedCapacity[i]) << "after push " << i + 1;
  }
  EXPECT_EQ(vector.m_count, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(vector[i], i * 10);

  ASSERT_TRUE(vector.Resize(3));  // shrinking lowers the count only
  EXPECT_EQ(vector.m_count, 3);
  EXPECT_EQ(vector.m_capacity, 15);
  ASSERT_TRUE(vector.Resize(20));  // 20 > 15: capacity 15 + 20
  EXPECT_EQ(vector.m_capacity, 35);
  EXPECT_EQ(vector[2], 20);

  EXPECT_FALSE(vector.Resize(-1));
  EXPECT_FALSE(vector.Resize(INT_MAX));  // capacity would pass an int: refused, unchanged
  EXPECT_EQ(vector.m_count, 20);
  EXPECT_EQ(vector.m_capacity, 35);
}

TEST(CFastIntVector, CopiesExactlyTheCount) {
  memory::CFastIntVector source;
  for (int i = 0; i < 5; ++i) source.PushBack(i);
  memory::CFastIntVector copy(source);
  EXPECT_EQ(copy.m_count, 5);
  EXPECT_EQ(copy.m_capacity, 5);
  EXPECT_NE(copy.m_buffer, source.m_buffer);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(copy[i], i);

  memory::CFastIntVector empty;
  memory::CFastIntVector emptyCopy(empty);
  EXPECT_EQ(emptyCopy.m_buffer, nullptr);
  EXPECT_EQ(emptyCopy.m_capacity, 0);

  copy = empty;  // assignment frees the old block (LeakSanitizer checks)
  EXPECT_EQ(copy.m_count, 0);
  memory::CFastIntVector moved(std::move(source));
  EXPECT_EQ(moved.m_count, 5);
  EXPECT_EQ(source.m_buffer, nullptr);
}

TEST(CFastMemory, GrowsWhenTheSizeReachesTheCapacity) {
  memory::CFastMemory block;
  ASSERT_TRUE(block.Resize(0));  // capacity 0 + 0: nothing allocated
  EXPECT_EQ(block.m_buffer, nullptr);
  ASSERT_TRUE(block.Resize(10));
  EXPECT_EQ(block.m_capacity, 10);
  std::memset(block.m_buffer, 0xAB, 10);
  ASSERT_TRUE(block.Resize(10));  // equal to the capacity also grows
  EXPECT_EQ(block.m_capacity, 20);
  EXPECT_EQ(block.m_size, 10);
  EXPECT_EQ(block.m_buffer[9], 0xAB);
  ASSERT_TRUE(block.Resize(5));
  EXPECT_EQ(block.m_size, 5);
  EXPECT_EQ(block.m_capacity, 20);

  EXPECT_FALSE(block.Resize(-1));
  EXPECT_FALSE(block.Resize(INT_MAX));  // the capacity would pass an int
  EXPECT_EQ(block.m_size, 5);
  EXPECT_EQ(block.m_capacity, 20);

  memory::CFastMemory copy(block);
  EXPECT_EQ(copy.m_size, 5);
  EXPECT_EQ(copy.m_capacity, 5);
  EXPECT_EQ(copy.m_buffer[4], 0xAB);
}

TEST(CStringWrapper, SetCopiesAndNullEmpties) {
  common::CStringWrapper text;
  IString& string = text;
  EXPECT_STREQ(string.Get(), "");
  char source[] = "abc";
  string.Set(source);
  source[0] = 'x';
  EXPECT_STREQ(string.Get(), "abc");
  string.Set(nullptr);
  EXPECT_STREQ(string.Get(), "");
}

}  // namespace
